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
# A profile that never records the version that made it (conversions do not)
# counts every start as the first after an upgrade, and LibreOffice then runs
# its graphics self-tests: 15 s of CPU a start, ten times the conversion's
# own. The version goes into the profile once, after the run that made it.
settings=$profile/user/registrymodifications.xcu
if [ -f "$settings" ] && ! grep -q ooSetupLastVersion "$settings"; then
  version=$(soffice --version 2>/dev/null | sed -n 's/^LibreOffice \([0-9]*\.[0-9]*\).*/\1/p')
  if [ -n "$version" ]; then
    item="<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>$version</value></prop></item>"
    sed -i "s#</oor:items>#$item\n</oor:items>#" "$settings"
  fi
fi
exec soffice "-env:UserInstallation=file://$profile" "$@"
