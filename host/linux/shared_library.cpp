#include "host/linux/shared_library.hpp"

#include <dlfcn.h>

namespace zv::host {

bool SharedLibrary::load(const char* file_name, std::string& why) {
    handle_ = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = dlerror();
        why = error != nullptr ? error : std::string(file_name) + " cannot be loaded";
        return false;
    }
    return true;
}

void* SharedLibrary::address_of(const char* name) const {
    // A null handle would make dlsym search the whole process.
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace zv::host
