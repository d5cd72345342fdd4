#pragma once
// The new file a whole-file write makes beside its target, under a short name of its own.

#include "platform/kernel/FileReplaceSteps.h"

#include <functional>
#include <string>
#include <sys/types.h>

namespace filereplace {

// The new file beside the target: removed when it goes out of scope unless it was renamed,
// so that no failure (an exception included) leaves it behind.
class Temporary {
public:
    explicit Temporary(int folder) : folder_(folder) {}
    ~Temporary();
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // 0, or the errno of the last refused attempt. Exclusive: a name that is taken, by a file,
    // a link or anything else, is left as it is and another one tried.
    int Create(mode_t mode, const std::function<std::string()>& names);
    int Fd() const { return file_.Get(); }
    int Close() { return file_.Close(); }
    // 0, or the errno of the refused rename.
    int RenameTo(const std::string& name);

private:
    static std::string MakeName();

    int folder_;
    Descriptor file_;
    std::string name_;
    bool renamed_ = false;
};

}  // namespace filereplace
