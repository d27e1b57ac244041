#!/usr/bin/env bash
# The Vim and Emacs files on a screen: each editor runs in tmux, keys are
# typed as a person types them, and the screen is read back with its
# colours (the Vim files in Vim and in Neovim):
#   - a fault's mark has a background, so that a blank shows;
#   - each kind of mark looks unlike every other, on a light and on a
#     dark background;
#   - a '^' typed at the end of '^I%1' makes the next line's 'K%2' the key
#     K, and deleting it makes that K a bad line start again, at once;
#   - after :make and :cnext (M-x compile and next-error) in a Shift_JIS
#     file read as such, the cursor stands on the character qoblist
#     points at.
#
# Usage: editors_screen_test.sh vim|emacs PREFIX
set -euo pipefail
editor=$1
prefix=$(realpath "$2")
failed=0
problem() {
    echo "$*"
    failed=1
}
scratch=$(mktemp -d)
socket=
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
cd "$scratch"

# The file typed into, and one of each mark: a blank before '^', a name
# that is no key with a blank in it, a blank after a value; a name cut
# off; a CR alone in a value, which both editors show as ^M.
printf '^I%%1\nK%%2\n ^X %%1 \n^XY^I%%2\n^I%%1\r^K%%2\n' >marks.qob
# Shift_JIS: '^日本%12x', rejected at the 'x'.
printf '^\x93\xfa\x96\x7b%%12x\n' >sjis.qob

# The screen, one cell a line: ROW COLUMN CHARACTER ATTRIBUTES (the
# colours and the rest that the last SGR sequences left), from 0.
cells() {
    tmux -S "$socket" capture-pane -e -p -N | python3 -c '
import re, sys, unicodedata
for row, line in enumerate(sys.stdin.read().split("\n")):
    state, col = {}, 0
    for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
        if m.group(2) is None:
            codes = [int(c) for c in m.group(1).split(";") if c] or [0]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0: state = {}
                elif c in (38, 48): state["fg" if c == 38 else "bg"] = ":".join(map(str, codes[i:i + 3])); i += 2
                elif 30 <= c <= 37 or 90 <= c <= 97: state["fg"] = str(c)
                elif 40 <= c <= 47 or 100 <= c <= 107: state["bg"] = str(c)
                elif c == 39: state.pop("fg", None)
                elif c == 49: state.pop("bg", None)
                elif c in (22, 23, 24, 27): state.pop({22: "1", 23: "3", 24: "4", 27: "7"}[c], None)
                else: state[str(c)] = "on"
                i += 1
            continue
        ch = m.group(2)
        attrs = ",".join("%s=%s" % kv for kv in sorted(state.items())) or "-"
        print(row, col, "%04x" % ord(ch), attrs)
        col += 2 if unicodedata.east_asian_width(ch) in "WF" else 1
'
}
# The attributes of the cell at ROW COLUMN of the file, whose first line
# is at row top of the screen (below Emacs's menu bar).
top=0
cell() { cells | awk -v r="$(($1 + top))" -v c="$2" '$1 == r && $2 == c { print $4 }'; }
# Waits until the screen shows TEXT.
waitfor() { # TEXT
    for ((i = 0; i < 100; i++)); do
        tmux -S "$socket" capture-pane -p | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    problem "$program: the screen never showed '$1':"
    tmux -S "$socket" capture-pane -p
    return 1
}
# Lets the screen settle after keys (an editor redraws when it is idle):
# until it has not changed for 0.6 seconds, on a slow machine too.
settle() {
    local previous="" now same=0
    for ((i = 0; i < 100 && same < 2; i++)); do
        sleep 0.3
        now=$(tmux -S "$socket" capture-pane -e -p)
        if [[ $now == "$previous" ]]; then same=$((same + 1)); else same=0; fi
        previous=$now
    done
}
# Each editor in a tmux server of its own, whose socket is in the scratch
# folder: a server that was just told to end may still hold its socket.
sessions=0
start() { # COMMAND...
    tmux -S "$socket" kill-server 2>/dev/null || true
    sessions=$((sessions + 1))
    socket=$scratch/tmux$sessions
    tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 16 -c "$scratch" \
        "env LANG=C.UTF-8 TERM=xterm-256color $*"
}
keys() { tmux -S "$socket" send-keys "$@"; }

vimfiles=$prefix/share/vim/vimfiles
lisp=$prefix/share/emacs/site-lisp/qob-mode.el
printf 'set runtimepath^=%s\nfiletype plugin on\nsyntax on\nset noswapfile\n' "$vimfiles" >vimrc
if [[ $editor == vim ]]; then programs=(vim nvim); else programs=(emacs); fi
for program in "${programs[@]}"; do
    for background in light dark; do
        case $program in
        vim) start vim -N -u vimrc -i NONE --cmd "'set background=$background'" marks.qob ;;
        nvim) start nvim -u vimrc -i NONE --cmd "'set background=$background'" marks.qob ;;
        emacs)
            [[ $background == light ]] || continue
            start emacs -nw -Q -l "$lisp" marks.qob
            ;;
        esac
        waitfor '^XY^I%2' || continue
        settle
        top=$(tmux -S "$socket" capture-pane -p | grep -n -m1 -F '^I%1' | cut -d: -f1)
        top=$((top - 1))
        # The marks of a blank have a background (or reverse video).
        for place in "2 0 a blank before '^'" "2 3 a blank in a name" "2 6 a blank after a value" \
            "2 2 a name that is no key" "4 4 a CR alone"; do
            read -r row column what <<<"$place"
            [[ $(cell "$row" "$column") == *@(bg=|7=on)* ]] ||
                problem "$program ($background): $what has no background: $(cell "$row" "$column")"
        done
        # Each kind of mark unlike every other.
        kinds=("0 0 a delimiter" "0 1 a key" "0 3 digits" "2 0 an error" "2 2 a name that is no key"
            "2 3 a blank in a name" "3 1 a name cut off")
        for ((a = 0; a < ${#kinds[@]}; a++)); do
            for ((b = a + 1; b < ${#kinds[@]}; b++)); do
                read -r ra ca wa <<<"${kinds[a]}"
                read -r rb cb wb <<<"${kinds[b]}"
                [[ $(cell "$ra" "$ca") != "$(cell "$rb" "$cb")" ]] ||
                    problem "$program ($background): $wa looks like $wb: $(cell "$ra" "$ca")"
            done
        done
        # As typed: a '^' at the end of the first line, then deleted.
        key=$(cell 0 1)
        bad=$(cell 1 0)
        [[ $bad != "$key" ]] || problem "$program: 'K%2' at a line's start looks like a key"
        if [[ $program == emacs ]]; then keys M-\< C-e '^'; else keys g g A '^' Escape; fi
        waitfor '^I%1^'
        settle
        [[ $(cell 1 0) == "$key" ]] ||
            problem "$program ($background): after '^I%1^', 'K' is $(cell 1 0), not a key's $key"
        if [[ $program == emacs ]]; then keys BSpace; else keys x; fi
        settle
        [[ $(cell 1 0) == "$bad" ]] ||
            problem "$program ($background): with the '^' deleted again, 'K' is $(cell 1 0), not $bad"
    done

    # :cnext, next-error in a Shift_JIS file: the cursor on the 'x'.
    case $program in
    vim | nvim)
        start "$program" -N -u vimrc -i NONE
        settle
        keys ':edit ++enc=cp932 sjis.qob' Enter
        waitfor '^日本%12x'
        keys ':silent make' Enter ':redraw!' Enter ':silent cc 1' Enter ':echo "landed"' Enter
        waitfor landed
        ;;
    emacs)
        start emacs -nw -Q -l "$lisp" --eval "'(setq compilation-ask-about-save nil)'"
        settle
        keys C-x Enter c japanese-shift-jis Enter C-x C-f sjis.qob Enter
        waitfor '日本'
        keys M-x compile Enter Enter
        waitfor 'exited abnormally'
        keys C-x '`'
        ;;
    esac
    settle
    read -r x y < <(tmux -S "$socket" display -p '#{cursor_x} #{cursor_y}')
    under=$(cells | awk -v r="$y" -v c="$x" '$1 == r && $2 == c { print $3 }')
    [[ $under == 0078 ]] || {
        problem "$program: after :cnext in a Shift_JIS file the cursor is at $x $y, on U+$under, not on 'x':"
        tmux -S "$socket" capture-pane -p
    }
done
exit $failed
