# shellcheck shell=sh disable=SC2154 # $work comes from the caller
# Sourced by the benches that walk the real program a step at a time while a
# checker pings its window. A checker reads the present step's name from
# $work/step, and adds "STEP LONGEST_WAIT_MS UNANSWERED" to its report for each
# step it has left.
#   now             nanoseconds on the monotonic side of the clock, for a step's time
#   step NAME       starts the step NAME: what the checkers see from here is its
#   leave_step      tells the checkers the step has ended; sets $took, its time in ms
#   longest REPORT  the longest wait the report holds for the step
now() { date +%s%N; }
step() {
    step_name=$1
    printf '%s\n' "$1" >"$work/step"
    step_start=$(now)
}
leave_step() {
    took=$((($(now) - step_start) / 1000000))
    printf 'between steps\n' >"$work/step"
}
longest() {
    awk -v s="$step_name" 'index($0, s " ") == 1 { n = split($0, f, " "); if (f[n - 1] > m) m = f[n - 1] }
                          END { printf "%.0f", m }' "$work/$1" 2>/dev/null
}
