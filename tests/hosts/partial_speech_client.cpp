// A stand-in for speech-dispatcher's client library as an older or broken installation may hold
// it: the file is there and loads, but of the functions the game calls it has only spd_open2,
// which is never called.
extern "C" int spd_open2() {
    return -1;
}
