# The phases of ./potemu test, sourced by it. Every phase runs, even after one has failed,
# so that one red phase doesn't hide the state of the others; a phase that needs a failed
# one is reported as not run. The summary at the end gives each phase's result, its time
# and its failing tests.
#   run_phase NAME NEEDS FUNCTION [ARGUMENT...]
#     NEEDS: the phases it needs, comma-separated, or -
# A phase that can't run here exits 77 after saying why: it is skipped, as is every phase
# that needs it, and the run doesn't fail for it.

phase_names=()
phase_results=()
phase_times=()
phase_failures=()
phase_logs=$(mktemp -d "${TMPDIR:-/tmp}/potemu-phases.XXXXXX")
trap 'rm -rf "$phase_logs"' EXIT

phase_result() {
    local i
    for i in "${!phase_names[@]}"; do
        [ "${phase_names[$i]}" = "$1" ] && { echo "${phase_results[$i]}"; return; }
    done
    echo "unknown"
}

# CTest's closing list of failures, "  12 - e2e_smoke (Failed)   e2e", whose labels may
# follow; not its list of the tests that didn't run, which looks the same.
failed_tests() {
    awk '/^The following tests FAILED:/ { listing = 1; next }
         listing && match($0, /^[[:space:]]*[0-9]+ - [^ ]+ \(/) {
             sub(/^[[:space:]]*[0-9]+ - /, ""); sub(/ \(.*/, ""); print; next }
         { listing = 0 }' "$1" | sort -u | tr '\n' ' '
}

run_phase() {
    local name=$1 needs=$2 function=$3 need missing=() skipped=() started=$SECONDS status log
    shift 3
    log="$phase_logs/${#phase_names[@]}.log"
    if [ "$needs" != - ]; then
        IFS=, read -ra needs <<<"$needs"
        for need in "${needs[@]}"; do
            case $(phase_result "$need") in
            passed) ;;
            skipped*) skipped+=("$need") ;;
            *) missing+=("$need") ;;
            esac
        done
    fi
    phase_names+=("$name")
    if [ ${#missing[@]} -eq 0 ] && [ ${#skipped[@]} -gt 0 ]; then
        echo "=== $name: skipped ($(IFS=,; echo "${skipped[*]}" | sed 's/,/, /g') skipped)"
        phase_results+=("skipped ($(IFS=,; echo "${skipped[*]}" | sed 's/,/, /g') skipped)")
        phase_times+=(0)
        phase_failures+=("")
        return
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "=== $name: not run (needs $(IFS=,; echo "${missing[*]}" | sed 's/,/, /g'))"
        phase_results+=("not run (needs $(IFS=,; echo "${missing[*]}" | sed 's/,/, /g'))")
        phase_times+=(0)
        phase_failures+=("")
        return
    fi
    echo "=== $name"
    # The phase's own set -e holds inside the subshell, which is in no condition.
    set +e
    (set -e; "$function" "$@") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    phase_times+=($((SECONDS - started)))
    if [ "$status" -eq 0 ]; then
        phase_results+=(passed)
        phase_failures+=("")
    elif [ "$status" -eq 77 ]; then
        phase_results+=("skipped")
        # Its reason, as the phase said it.
        phase_failures+=("$(grep -h 'skipped' "$log" | tail -1)")
    else
        phase_results+=(FAILED)
        phase_failures+=("$(failed_tests "$log")")
        [ -n "${phase_failures[-1]}" ] || phase_failures[-1]="no test: a step of the phase, above"
    fi
    echo "=== $name: ${phase_results[-1]} in $((SECONDS - started)) s"
}

# Prints every phase's result and time, and fails if any phase failed or didn't run.
phase_summary() {
    local i failed=0
    echo
    echo "=== Summary"
    for i in "${!phase_names[@]}"; do
        printf '%-28s %-34s %5s s' "${phase_names[$i]}" "${phase_results[$i]}" "${phase_times[$i]}"
        if [ -n "${phase_failures[$i]}" ]; then
            case ${phase_results[$i]} in
            skipped) printf '   %s' "${phase_failures[$i]}" ;;
            *) printf '   failing: %s' "${phase_failures[$i]}" ;;
            esac
        fi
        printf '\n'
        case ${phase_results[$i]} in passed | skipped*) ;; *) failed=1 ;; esac
    done
    printf '%-28s %-34s %5s s\n' "the whole run" "" "$SECONDS"
    return $failed
}
