# Reads a host's timing log (ZV_TEST_TIMING_LOG) and prints, for each tone whose divisor is in
# `firsts` (a comma-separated list: the first notes of the verdicts' tunes), three delays in
# milliseconds: from the last picture shown before the tone was handed over (the host puts a
# tune's picture up before its first note) to the time the output meant the tone to be heard; the same from the moment the device was to be done with the
# sound scheduled before the tone, when that comes later (SDL's disk driver, which the capture
# tests use, falls behind the clock while it plays, more on a busy machine, so a tune that
# follows another soon may wait for it); and from the picture to the device's asking for the
# tone. "none" when no picture came before.
BEGIN {
    split(firsts, list, ",")
    for (i in list) {
        first[list[i]] = 1
    }
}
$1 == "frame" { frames[++count] = $2 }
$1 == "tone" && ($4 in first) {
    for (i = 1; i <= count && frames[i] <= $5; ++i) {
    }
    if (i == 1) {
        print "none"
        next
    }
    shown = frames[i - 1]
    from = $8 > shown ? $8 : shown
    printf "%.1f %.1f %.1f\n", ($6 - shown) / 1000, ($6 - from) / 1000, ($7 - shown) / 1000
}
