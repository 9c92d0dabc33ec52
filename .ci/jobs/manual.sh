# shellcheck shell=bash
# The manual pages linted, and every message in each page that must hold it.
job_manual() {
  echo "== manual pages"
  local lint
  # groff cannot break a line between Japanese characters and warns so on
  # every paragraph of the Japanese page: there it is asked for errors
  # only, and mandoc lints the whole of both.
  lint=$(groff -k -man -Tutf8 -ww -z man/d88extract.1 2>&1
    groff -k -man -Tutf8 -z man/ja/d88extract.1 2>&1 | grep -v ': warning' || true
    mandoc -T lint -W warning man/d88extract.1 man/ja/d88extract.1 2>&1 || true)
  if [ -n "$lint" ]; then
    echo "$lint" >&2
    exit 1
  fi
  lint=$(groff -k -man -Tutf8 -ww -z man/man3/d88.3 man/man3/d88_fs.3 2>&1
    mandoc -T lint -W warning man/man3/d88.3 man/man3/d88_fs.3 2>&1 || true)
  if [ -n "$lint" ]; then
    echo "$lint" >&2
    exit 1
  fi
  # Every message, in both pages.
  .ci/check-manual-messages man/d88extract.1 --no-english man/ja/d88extract.1 \
    README.ja.md packaging/README-Windows.txt
}
