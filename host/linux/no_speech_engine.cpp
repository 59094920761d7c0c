// A build without a speech service: switching speech on only says that it is missing.
#include "host/speech/speech_engine.hpp"

namespace zv::host {

std::unique_ptr<SpeechEngine> make_system_speech_engine() {
    return nullptr;
}

} // namespace zv::host
