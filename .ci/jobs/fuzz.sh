# shellcheck shell=bash
# A bounded run of each fuzz target, from the checked-in corpus.
job_fuzz() {
  echo "== bounded fuzz runs: the reader, the C interface, the tool, the file systems"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DD88EXTRACT_FUZZ=ON \
    -DD88EXTRACT_ARCHIVES=ON
  cmake --build build-fuzz --parallel \
    --target d88image_fuzz d88_c_fuzz tool_fuzz d88_fs_fuzz
  local target
  for target in d88image_fuzz d88_c_fuzz tool_fuzz d88_fs_fuzz; do
    rm -rf "build-fuzz/corpus-$target" && mkdir -p "build-fuzz/corpus-$target"
    "build-fuzz/$target" -max_total_time=60 -max_len=131072 -timeout=10 \
      -artifact_prefix=build-fuzz/ "build-fuzz/corpus-$target" fuzz/corpus
  done
}
