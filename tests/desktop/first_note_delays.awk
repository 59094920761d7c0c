# Reads a host's timing log (ZV_TEST_TIMING_LOG) and prints, for each tone whose divisor is in
# `firsts` (a comma-separated list: the first notes of the verdicts' tunes), three delays in
# milliseconds: from the first picture shown after the tone was handed over to the time the
# output meant the tone to be heard; the same from the end of the sound before it on the device
# when that comes later; and from the picture to the device's asking for the tone. "none" when
# no picture followed.
BEGIN {
    split(firsts, list, ",")
    for (i in list) {
        first[list[i]] = 1
    }
}
$1 == "frame" { frames[++count] = $2 }
$1 == "tone" {
    if ($4 in first) {
        for (i = 1; i <= count && frames[i] < $5; ++i) {
        }
        if (i > count) {
            print "none"
        } else {
            shown = frames[i]
            from = shown
            if (tones > 0) {
                free = prev_meant + (prev_end - prev_start) * 2048e6 / 1193182
                if (free > from) {
                    from = free
                }
            }
            printf "%.1f %.1f %.1f\n", ($6 - shown) / 1000, ($6 - from) / 1000, ($7 - shown) / 1000
        }
    }
    ++tones
    prev_start = $2
    prev_end = $3
    prev_meant = $6
}
