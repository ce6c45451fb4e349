#!/bin/sh
# The editor-during-automation stress under ThreadSanitizer.
#
# Builds the plug-in bundles and the end-to-end test program with
# -fsanitize=thread in their own build folder (a full second compile of the
# JUCE modules, which is why CI does not run this), then runs the stress test
# (200 editors opened and closed on the message thread while the audio thread
# renders and applies host parameter changes, for each plug-in) under
# xvfb-run, RUNS times. The editors stay off screen unless
# BREVANTO_STRESS_SHOW_EVERY=N puts every Nth on screen: instrumented software
# rendering takes minutes per frame.
#
# Fails when a run crashes or fails, or when a ThreadSanitizer report is the
# plug-in's: when, in either racing access, the innermost frame outside JUCE
# and the system lies in source/. Reports wholly inside JUCE are counted and
# kept for reading. The test skips itself while the plug-in gives JUCE's
# generic editor (see tests/e2e/EditorDuringAutomationTest.cpp); the script
# then stops with an error, unless BREVANTO_STRESS_GENERIC_EDITOR=1 asks for
# a run with the generic editor.
#
#   ./scripts/stress-tsan.sh              # BUILD_DIR=build/tsan RUNS=3
#   RUNS=10 JOBS=4 ./scripts/stress-tsan.sh
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/tsan}
JOBS=${JOBS:-$(nproc)}
RUNS=${RUNS:-3}
FLAGS="-fsanitize=thread -g"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBREVANTO_BUILD_TESTS=ON -DBREVANTO_FUZZ=OFF -DBREVANTO_SANITIZE_VOICES=OFF \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target e2e_tests

REPORTS="$BUILD_DIR/tsan-reports"
rm -rf "$REPORTS"
mkdir -p "$REPORTS"

failed=0
skipped=0
run=1
while [ "$run" -le "$RUNS" ]; do
    echo "stress-tsan: run $run of $RUNS"
    log="$REPORTS/output$run.txt"
    if ! BREVANTO_STRESS_SHOW_EVERY=${BREVANTO_STRESS_SHOW_EVERY:-0} TSAN_OPTIONS="halt_on_error=0 exitcode=0 second_deadlock_stack=1 history_size=4 log_path=$ROOT/$REPORTS/run$run" \
        xvfb-run -a -s "-screen 0 1600x1200x24" \
        "$BUILD_DIR/tests/e2e_tests" --gtest_filter='*EditorDuringAutomation.*' > "$log" 2>&1; then
        echo "stress-tsan: run $run failed" >&2
        failed=1
    fi
    grep -E "editor cycles|SKIPPED|FAILED|Failure|DEADLYSIGNAL" "$log" || true
    # exitcode=0 above keeps reports from failing a run, so a run that died
    # (a signal inside the sanitizer exits 0 too) is told by gtest's summary.
    if ! grep -q "^\[  PASSED  \]" "$log" || grep -q "ThreadSanitizer:DEADLYSIGNAL" "$log"; then
        echo "stress-tsan: run $run did not finish its tests" >&2
        failed=1
    fi
    if grep -q "\[  SKIPPED \]" "$log"; then
        skipped=1
    fi
    run=$((run + 1))
done

# One report per "WARNING: ThreadSanitizer" block. Its access stacks are the
# blocks headed "Read of size", "Previous write of size" and so on; in each,
# the first frame with a file outside /usr (JUCE, the C++ library) and outside
# the build tree's patched JUCE copy decides whose the access is.
total=0
ours=0
for f in "$REPORTS"/run*; do
    [ -e "$f" ] || continue
    counts=$(awk -v src="$ROOT/source/" -v build="$ROOT/$BUILD_DIR/" '
        function finish() { if (inReport) { total++; if (mine) ours++ } }
        /^WARNING: ThreadSanitizer/ { finish(); inReport = 1; mine = 0; inAccess = 0; next }
        /^SUMMARY: ThreadSanitizer/ { finish(); inReport = 0; next }
        !inReport { next }
        /^  [A-Z]/ { inAccess = ($0 ~ /^  (Previous )?(Atomic )?([Rr]ead|[Ww]rite) of size/); decided = 0; next }
        inAccess && !decided && /^    #[0-9]+ / {
            if (index($0, " /") == 0 || index($0, " /usr/") || index($0, build)) next
            decided = 1
            if (index($0, src)) mine = 1
        }
        END { finish(); print total + 0, ours + 0 }' "$f")
    total=$((total + ${counts% *}))
    ours=$((ours + ${counts#* }))
done

echo "stress-tsan: $RUNS runs, $total ThreadSanitizer reports, $ours of them the plug-in's (reports in $REPORTS)"
if [ "$skipped" -ne 0 ]; then
    echo "stress-tsan: the stress did not run: the plug-in gives JUCE's generic editor (BREVANTO_STRESS_GENERIC_EDITOR=1 runs it anyway)" >&2
    exit 2
fi
if [ "$ours" -ne 0 ] || [ "$failed" -ne 0 ]; then
    exit 1
fi
