#!/bin/sh
# The emulated device's last step (scripts/device-image.sh), run as root inside it with the
# package disk mounted on /run/pocketron-pkg: installs the package with apt, makes
# pocketron-session the session of the console user `pocket` on tty1 in place of the login
# there, and adds the boot test's helper unit, which does nothing unless the kernel's command
# line holds pocketron.test.
set -eu
pkg=/run/pocketron-pkg
export DEBIAN_FRONTEND=noninteractive
cp "$pkg"/pocketron_*.deb /tmp/
apt-get install -y -q --no-install-recommends /tmp/pocketron_*.deb
rm -f /tmp/pocketron_*.deb
# What the README's device section tells an owner to do. The base system's automatic login on
# tty1 goes with its getty.
systemctl disable getty@tty1.service
rm -rf /etc/systemd/system/getty@tty1.service.d
systemctl enable pocketron-session@pocket.service
install -m 644 "$pkg/guest/pocketron-device-test.service" /etc/systemd/system/
install -m 755 "$pkg/guest/device-test-setup.sh" /usr/local/sbin/pocketron-device-test-setup
systemctl enable pocketron-device-test.service
# The root disk by its label: the test disk may come first.
sed -i 's|^/dev/vda |LABEL=pocketron |' /etc/fstab
apt-get clean
echo "install: done"
