#!/usr/bin/env bash
# What bash offers for qoblist's argument, with bash-completion's helpers
# loaded and without them, in a folder of mixed files.
#   completion_test.sh COMPLETIONFILE [BASH_COMPLETION]
set -euo pipefail
completion=$(realpath "$1")
helpers=${2:-/usr/share/bash-completion/bash_completion}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir sub folder.qob
touch a.qob B.QOB "with space.qob" notes.txt d.qob.bak qob sub/x.qob sub/y.txt

failed=0
# expect MODE EXPECTED WORD...: completes the last word of "qoblist WORD..."
# and compares what is offered, sorted, one per line (readline shows a
# name offered twice once).
expect() {
    local mode=$1 want=$2
    shift 2
    local got
    got=$(bash --norc --noprofile -c '
        if [[ $1 == helpers ]]; then source "$2" || exit 3; fi
        source "$3"
        shift 3
        COMP_WORDS=(qoblist "$@")
        COMP_CWORD=$#
        COMP_LINE="qoblist $*"
        COMP_POINT=${#COMP_LINE}
        _qoblist qoblist "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort -u
    ' qoblist "$mode" "$helpers" "$completion" "$@") || {
        echo "$mode: bash failed on: qoblist $*"
        failed=1
        return
    }
    if [[ $got != "$want" ]]; then
        printf '%s: qoblist %s<TAB>\n  offered: %q\n  wanted:  %q\n' "$mode" "$*" "$got" "$want"
        failed=1
    fi
}

# typed MODE WORD EXPECTED: what readline makes of "qoblist WORD<TAB>" in
# an interactive bash on a terminal, where the completion's options (file
# names quoted, a folder ended with a slash) take effect.
typed() {
    local mode=$1 word=$2 want=$3 setup got
    setup="PS1='@@ '; "
    if [[ $mode == helpers ]]; then setup+="source '$helpers'; "; fi
    setup+="source '$completion'"
    got=$(printf '%s\nqoblist %s\t\n' "$setup" "$word" |
        timeout 20 script -qfc "bash --norc --noprofile -i" /dev/null 2>/dev/null |
        tr -d '\r' | sed -n 's/^.*@@ \(qoblist .*\)$/\1/p' | tail -1) || true
    if [[ $got != "qoblist $want" ]]; then
        printf '%s, typed: qoblist %s<TAB>\n  line:   %q\n  wanted: %q\n' "$mode" "$word" "$got" \
            "qoblist $want"
        failed=1
    fi
}

modes=(plain)
if [[ -f $helpers ]]; then
    modes+=(helpers)
else
    echo "bash-completion is not installed: checked without its helpers only"
fi
for mode in "${modes[@]}"; do
    expect "$mode" $'B.QOB\na.qob\nfolder.qob\nsub\nwith space.qob' ""
    expect "$mode" "a.qob" a
    expect "$mode" $'sub/x.qob' sub/
    expect "$mode" "with space.qob" w
    expect "$mode" "" notes
    # A second argument is ignored by qoblist: nothing is offered.
    expect "$mode" "" a.qob ""
    expect "$mode" "" a.qob a
    if command -v script >/dev/null; then
        typed "$mode" w 'with\ space.qob '
        typed "$mode" su 'sub/'
    else
        echo "script (util-linux) is missing: completion not tried at a terminal"
    fi
done
exit $failed
