# shellcheck shell=bash
# needs: native
# The Windows build: the suite under Wine (with the dropped runs, whose
# programs stand in for the console check and never go into the .zip), the
# .exe's imports, and the .zip package unpacked and its two programs run on
# the sample; the tool also in a terminal of its own, where Wine gives it a
# console that it alone holds, as Explorer does.
job_windows() {
  echo "== Windows build, tests under Wine, .zip package"
  install_packages g++-mingw-w64-x86-64 wine wine64 googletest \
    libz-mingw-w64-dev
  add_source_entries
  start_wine
  # In the README's order: a plain build first, then the archive libraries
  # and a reconfigure of the same folder, whose cache then holds what the
  # plain configure found (zlib's import library among it).
  rm -rf build-win
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
  cmake --build build-win --parallel
  # Without the archive libraries too, d88.exe links zlib in.
  expect_windows_imports build-win/d88.exe
  local archives
  archives=$(new_scratch)
  bash cmake/archive-libraries.sh windows "$archives"
  cross_suite win cmake/mingw-w64.cmake -DD88EXTRACT_ARCHIVES=ON \
    -DD88EXTRACT_STATIC_ARCHIVES="$archives"
  expect_windows_imports build-win/d88extract.exe
  expect_windows_imports build-win/d88.exe
  rm -f build-win/d88extract-*-win64.zip
  cmake --build build-win --target package
  local zip unzipped exe note
  zip=$(only_match 'build-win/d88extract-*-win64.zip')
  unzip -l "$zip"
  expect_zip_files "$zip"
  unzipped=$(new_scratch)
  unzip -q "$zip" -d "$unzipped"
  exe=$(only_match "$unzipped/*/d88extract.exe")
  # The note speaks Japanese first, in UTF-8, and tells of both programs,
  # of dropping images on the tool, and of merging dumps first.
  note=$(only_match "$unzipped/*/README-Windows.txt")
  grep -q '実行のしかた' "$note"
  grep -q 'd88\.exe list' "$note"
  grep -q 'd88extract\.exe のアイコンにドロップ' "$note"
  grep -q 'd88\.exe merge' "$note"
  # It tells to extract the zip first, and of the first start's
  # SmartScreen step; the README links only to what the zip holds.
  grep -q 'すべて展開' "$note"
  grep -q 'SmartScreen' "$note"
  expect_links_inside "$(dirname "$note")/README.md"
  [ "$(wine "$exe" --version </dev/null 2>/dev/null | head -n 1)" = \
    "d88extract $(project_version)" ]
  run_on_sample "$exe" wine
  expect_console_runs "$exe"
  run_d88_on_sample "$(only_match "$unzipped/*/d88.exe")" wine
}

# Fails unless the .zip $1 holds exactly the two programs, the note, the
# README and the licence, in one folder named like the .zip.
expect_zip_files() {
  local top
  top=$(basename "$1" .zip)
  if [ "$(unzip -Z1 "$1" | sort)" != "$(printf '%s\n' "$top/LICENSE" \
      "$top/README-Windows.txt" "$top/README.md" "$top/d88.exe" \
      "$top/d88extract.exe" | sort)" ]; then
    echo "$1 holds other files than the programs, the notes and the licence" >&2
    exit 1
  fi
}

# Fails unless every link of the Markdown file $1 names a file beside it.
expect_links_inside() {
  local link
  while read -r link; do
    if [ ! -f "$(dirname "$1")/$link" ]; then
      echo "$1 links to $link, which the zip does not hold" >&2
      exit 1
    fi
  done < <(grep -o '](\([^)]*\))' "$1" | sed 's/^](//; s/)$//; s/#.*//')
}

# Runs the words given in a terminal of their own (raw, so that Enter
# reaches the program as it is typed), answering the first "Press Enter to
# close." with Enter. Prints "asked" or "not-asked", then the status; the
# terminal's output goes to the file $TERMINAL_LOG where that is set.
run_in_terminal() {
  python3 - "$@" <<'EOF'
import os, pty, sys, tty
pid, fd = pty.fork()
if pid == 0:
    tty.setraw(0)
    os.execvp(sys.argv[1], sys.argv[1:])
out, asked = b"", False
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:  # the program's end closed the terminal
        break
    if not chunk:
        break
    out += chunk
    if not asked and b"Press Enter to close." in out:
        os.write(fd, b"\r")
        asked = True
_, status = os.waitpid(pid, 0)
if os.environ.get("TERMINAL_LOG"):
    open(os.environ["TERMINAL_LOG"], "wb").write(out)
print("asked" if asked else "not-asked", os.waitstatus_to_exitcode(status))
EOF
}

# The tool $1 as Wine starts it in a terminal. Alone there, it owns the
# console that Wine makes for it, as under Explorer: a dropped run, with
# the files beside the image and a wait for Enter. Started by cmd in that
# terminal, it shares the console: a console run, with the files in the
# working folder and no wait.
expect_console_runs() {
  local dir result image
  dir=$(new_scratch)
  mkdir "$dir/images" "$dir/start" "$dir/cmd"
  make_sample "$dir/images/sample.d88"
  result=$(cd "$dir/start" &&
    LC_ALL=C.UTF-8 run_in_terminal wine "$1" "$dir/images/sample.d88")
  if [ "$result" != "asked 0" ] || [ -n "$(ls -A "$dir/start")" ]; then
    echo "$1 alone in a console: $result, not a dropped run" >&2
    exit 1
  fi
  expect_demo_files "$dir/images"
  image=$(winepath -w "$dir/images/sample.d88" 2>/dev/null)
  result=$(cd "$dir/cmd" && LC_ALL=C.UTF-8 run_in_terminal wine cmd /c \
    "$(winepath -w "$1" 2>/dev/null)" "$image")
  if [ "$result" != "not-asked 0" ]; then
    echo "$1 started by cmd: $result, not a console run" >&2
    exit 1
  fi
  expect_demo_files "$dir/cmd"
  expect_console_names "$1"
}

# The tool $1 dropped an image in a folder whose name code page 932 cannot
# hold: the console shows the name as it is, not as question marks.
expect_console_names() {
  local dir folder result
  dir=$(new_scratch)
  folder="$dir/Jos\u00e9 \ud55c"
  folder=$(printf '%b' "$folder")
  mkdir "$dir/start" "$folder"
  make_sample "$folder/sample.d88"
  result=$(cd "$dir/start" && LC_ALL=C.UTF-8 TERMINAL_LOG="$dir/log" \
    run_in_terminal wine "$1" "$folder/sample.d88")
  if [ "$result" != "asked 0" ] || ! grep -q "$(basename "$folder")" "$dir/log"; then
    echo "$1 in a console: $result, the folder's name not shown whole:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
}

# One Wine prefix and one wineserver for the rest of the job keep every
# start of a test quick; its services must not hold this script's output
# open. The run's cleanup stops the server of the prefix wine_prefix names.
start_wine() {
  WINEPREFIX=$(wine_prefix)
  mkdir "$WINEPREFIX"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot -i </dev/null >/dev/null 2>&1
}

# Fails unless the .exe $1 imports only DLLs that Windows itself ships: no
# zlib1, libarchive, liblzma, libbz2, libstdc++, libgcc or libwinpthread.
expect_windows_imports() {
  local dlls unexpected windows
  windows='^(kernel32|msvcrt|advapi32|user32|ws2_32|bcrypt|shell32|ole32'
  windows+='|api-ms-win-[a-z0-9-]+)\.dll$'
  dlls=$(x86_64-w64-mingw32-objdump -p "$1" |
    sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "$1 imports: $(echo "$dlls" | tr '\n' ' ')"
  unexpected=$(echo "$dlls" | grep -viE "$windows" || true)
  if [ -n "$unexpected" ]; then
    echo "$1 needs DLLs that Windows does not have: $unexpected" >&2
    exit 1
  fi
}
