# shellcheck shell=bash
# needs: native
# The armhf cross build, as cross_job in .ci/lib.sh lays it out.
job_armhf() { cross_job armhf arm-linux-gnueabihf arm armhf yes; }
