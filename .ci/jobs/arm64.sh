# shellcheck shell=bash
# needs: native
# The arm64 cross build, as cross_job in .ci/lib.sh lays it out.
job_arm64() { cross_job arm64 aarch64-linux-gnu aarch64 arm64 yes; }
