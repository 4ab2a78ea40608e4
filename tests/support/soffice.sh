#!/bin/sh
# LibreOffice for the tests: `soffice.sh ARGS...` runs `soffice ARGS...` with a
# profile kept between runs. Making a fresh profile is a good part of what a
# start of LibreOffice costs, so the profiles live in the build's scratch
# folder (TEST_TMPDIR, set by CTest) and serve every later conversion. Two
# LibreOffice processes must never share a profile: each run takes the first
# free one of a few, under a lock held until LibreOffice ends.
set -u
base=${TEST_TMPDIR:-${TMPDIR:-/tmp}/vlm-soffice-$(id -u)}
mkdir -p "$base"
slots=4
i=0
while [ $i -lt $slots ]; do
  exec 9>"$base/libreoffice-profile-$i.lock"
  if flock -n 9; then break; fi
  i=$((i + 1))
done
if [ $i -eq $slots ]; then
  # All busy: wait for one, picked by the process id so waiters spread out.
  i=$(($$ % slots))
  exec 9>"$base/libreoffice-profile-$i.lock"
  flock 9
fi
profile=$base/libreoffice-profile-$i
# A run killed by a timeout leaves its lock file; the flock says nobody uses it.
rm -f "$profile/.lock"
exec soffice "-env:UserInstallation=file://$profile" "$@"
