// Not built: the layering check runs over this folder to show it catches an
// include from above and one from beside, and lets the others through.
#include "search/Search.h"
#include "browse/ShownList.h"
#include "app/MainWindow.h"
#include "marks/Marks.h"
