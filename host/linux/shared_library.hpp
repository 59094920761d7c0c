// A shared library loaded at run time, when it is first needed, and the functions found in it by
// name. It stays loaded to the end of the process: its own threads or handlers may still refer
// to it after its last use.
#pragma once

#include <string>

namespace zv::host {

class SharedLibrary {
public:
    // Loads the library of that file name, looked up as the system's loader does; false, with
    // the loader's reason in why, when it cannot be loaded.
    bool load(const char* file_name, std::string& why);

    // Sets function to the library's function of that name; false when the library has none.
    template <typename Function>
    bool find(Function& function, const char* name) const {
        function = reinterpret_cast<Function>(address_of(name));
        return function != nullptr;
    }

private:
    void* address_of(const char* name) const;

    void* handle_ = nullptr;
};

} // namespace zv::host
