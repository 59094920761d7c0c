#!/usr/bin/env bash
# The audio capture test with the game's thread held busy for 100 ms after every third wait for
# sound (three times during the two tunes): the tunes keep their lengths and time line.
export ZV_TEST_STALL=${ZV_TEST_STALL:-100/3}
exec bash "$(dirname "$0")/audio_capture_test.sh"
