# shellcheck shell=bash
# needs: native
# The s390x cross build, as cross_job in .ci/lib.sh lays it out.
job_s390x() { cross_job s390x s390x-linux-gnu s390x s390x no; }
