#pragma once
// The old file overwritten where it stands, for a file that a new one could not stand in for.

#include "platform/kernel/FileReplaceContent.h"
#include "platform/kernel/FileReplaceSteps.h"

#include <string>

namespace filereplace {

// The old file opened and overwritten, as saves were written before they went through a new
// file. Room for the whole new content is made sure of before the first old byte changes, so
// that a full disk, a quota or a size limit leaves the old content whole.
Outcome WriteInPlace(const std::string& target, const StoredContent& content, const FileReplaceOptions& options);

}  // namespace filereplace
