#pragma once
// The walk along symbolic links from the name a save is given to the file it writes.

#include <string>

namespace filereplace {

// The file a write to `path` really changes: links are followed to the last name they lead to,
// which may not exist yet (a dangling link), so that the link stays and its target is written.
// 0, or the errno that stopped the walk.
int FollowLinks(const std::string& path, std::string& target);

}  // namespace filereplace
