#include "platform/kernel/FileReplaceSteps.h"

#include <cerrno>
#include <unistd.h>

namespace filereplace {

int Sync(const FileReplaceOptions& options, int fd)
{
    int result;
    do
        result = options.sync ? options.sync(fd) : ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

}  // namespace filereplace
