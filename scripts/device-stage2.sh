#!/bin/sh
# The emulated device's second stage (scripts/device-image.sh): runs as the first process of a
# boot inside qemu-system-arm, configures the packages that debootstrap unpacked, sets up the
# console user, writes /var/lib/pocketron-stage2.done and powers off.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
mount -t proc proc /proc
mount -t sysfs sys /sys
mkdir -p /dev/pts && mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /run
off() {
  sync
  # Every file system read-only at once (what debootstrap started may hold files open), then
  # off; an init that ends makes the kernel stop the machine anyway (panic=-1, -no-reboot).
  echo u >/proc/sysrq-trigger
  sleep 1
  echo o >/proc/sysrq-trigger
  sleep 10
}

echo "stage2: configuring the packages"
if ! /debootstrap/debootstrap --second-stage; then
  tail -30 /debootstrap/debootstrap.log 2>/dev/null
  echo "stage2: debootstrap failed"
  off
fi

echo pocketron >/etc/hostname
printf '127.0.0.1 localhost\n127.0.1.1 pocketron\n' >/etc/hosts
echo '/dev/vda / ext4 defaults,noatime 0 1' >/etc/fstab

# The device's one user: logs in on the first console by itself. The video, render and input
# groups give it the screen and the buttons even outside a logind seat session (which gives
# the same through the device files' access lists).
groups=
for g in video render input audio; do getent group "$g" >/dev/null && groups=$groups${groups:+,}$g; done
useradd -m -s /bin/bash -G "$groups" pocket
passwd -d pocket >/dev/null
mkdir -p /etc/systemd/system/getty@tty1.service.d
cat >/etc/systemd/system/getty@tty1.service.d/autologin.conf <<'EOF'
[Service]
ExecStart=
ExecStart=-/sbin/agetty --autologin pocket --noclear %I $TERM
EOF
# The serial line: a root shell for the boot test (the emulated device only).
mkdir -p /etc/systemd/system/serial-getty@ttyAMA0.service.d
cat >/etc/systemd/system/serial-getty@ttyAMA0.service.d/autologin.conf <<'EOF'
[Service]
ExecStart=
ExecStart=-/sbin/agetty --autologin root --noclear --keep-baud 115200 %I vt100
EOF
# Nothing that runs on a timer of its own during a test.
for t in apt-daily.timer apt-daily-upgrade.timer e2scrub_all.timer fstrim.timer; do
  systemctl disable "$t" 2>/dev/null
  systemctl mask "$t" 2>/dev/null
done
systemctl mask systemd-networkd-wait-online.service NetworkManager-wait-online.service 2>/dev/null
apt-get clean
rm -f /etc/dpkg/dpkg.cfg.d/pocketron-unsafe-io

echo ok >/var/lib/pocketron-stage2.done
echo "stage2: done"
off
