#pragma once
// The network status client: asks the wicd network daemon over the system D-Bus whether the
// handheld is on a wireless network and how strong the signal is.
#include "sysres/DBUS/bus.h"
#include "sysres/DBUS/values.h"
#include "sysres/DBUS/wicd.h"
