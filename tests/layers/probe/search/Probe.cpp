// Not built: the layering check runs over this folder to show it catches an
// include from above and one from beside, and lets the others through.
#include "app/MainWindow.h"
#include "browse/ShownList.h"
#include "marks/Marks.h"
#include "search/Search.h"
