#!/usr/bin/env bash
# The files the desktop reads: the desktop entry and AppStream metainfo validate and
# agree with each other and with the program; the manual pages and the bash completion
# know every option and format the batch program takes.
# Usage: desktop_files_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
assets=$src/assets
id=com.quillmoor.Sonolift
desktop=$assets/$id.desktop
metainfo=$assets/$id.metainfo.xml
fail() { echo "$*"; exit 1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"

# One id: the metainfo's, the desktop entry's file name, the one it launches.
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"
# The types the desktop entry opens are the ones the metainfo names.
entry_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
meta_types=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort)
[ "$entry_types" = "$meta_types" ] ||
  fail "MIME types differ: entry: $(echo $entry_types) metainfo: $(echo $meta_types)"
# The newest release is the program's version.
version=$("$bin/sonolift-batch" --version | sed 's/^Sonolift //')
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -1)
[ "$newest" = "$version" ] || fail "newest release $newest, program $version"

# Manual pages: clean for the man tools, and named as themselves.
for page in sonolift sonolift-batch sonolift-theme; do
  f=$assets/man/$page.1
  if command -v mandoc >/dev/null; then mandoc -Tlint -W warning "$f" || fail "mandoc: $f"; fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$f" 2>&1 >/dev/null) || fail "man cannot show $f"
  [ -z "$warnings" ] || fail "man warns on $f: $warnings"
  lexgrog "$f" | grep -q "\"$page - " || fail "no whatis line for $page in $f"
  grep -q "$version" "$f" || fail "$f is not of version $version"
done

# Every option and format of the batch program: in its manual page and its completion.
help=$("$bin/sonolift-batch" --help)
options=$(grep -oE '^ +(-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+')
formats=$(grep -E -- '--format' <<<"$help" | grep -oE '\b[0-9A-Z]{2,4}\b' | grep -v '^F$' | tr '\n' ' ')
[ -n "$options" ] && [ -n "$formats" ] || fail "cannot read the options of sonolift-batch --help"
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$assets/man/sonolift-batch.1" 2>/dev/null)
complete_with() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _sonolift_batch; echo "${COMPREPLY[*]}"' \
    _ "$assets/completion/sonolift-batch" sonolift-batch "$@"
}
offered_options=" $(complete_with -) "
offered_formats=" $(complete_with --format '') "
for o in $options; do
  grep -qF -- "$o" <<<"$man_text" || fail "sonolift-batch.1 lacks $o"
  [[ $offered_options == *" $o "* ]] || fail "the completion lacks $o"
done
for f in $formats; do
  grep -qw -- "$f" <<<"$man_text" || fail "sonolift-batch.1 lacks the format $f"
  [[ $offered_formats == *" $f "* ]] || fail "the completion lacks the format $f"
done
echo "desktop files: entry, metainfo, manual pages and completion agree with the program"
