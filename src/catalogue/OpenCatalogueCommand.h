#pragma once

#include "output/OpenListCommand.h"

#include <QList>
#include <QUrl>
#include <string>
#include <vector>

namespace dk {

// What a catalogue is opened from: lists named one by one, and folders,
// every list below which joins them.
struct CatalogueSource {
    std::vector<std::string> Lists;
    std::vector<std::string> Folders;
    bool Empty() const { return Lists.empty() && Folders.empty(); }
};

// The dropped `urls` as a catalogue: the local files named "*.dk" and the
// local folders, as the file system's bytes of their paths. A single dropped
// list is not a catalogue (Lists holds it alone and no folder).
CatalogueSource DroppedCatalogue(const QList<QUrl>& urls);

// The Catalogue button: the folder dialog, then that folder's lists opened.
void RunChooseCatalogueCommand(OpenHost& host);

// Opens the lists of `source` side by side in place of what is open, each
// its own top node in the folder tree, under a progress window that can stop
// the lists not yet started. The question about unsaved changes comes first;
// lists that cannot be opened and folders that cannot be read are reported
// once, together, and the others open. When none opens, what was open stays.
void RunOpenCatalogueCommand(OpenHost& host, const CatalogueSource& source);

} // namespace dk
