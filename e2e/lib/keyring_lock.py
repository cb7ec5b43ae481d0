#!/usr/bin/python3
"""Locks or unlocks the login keyring of the test session's gnome-keyring over D-Bus.

  keyring_lock.py lock
  keyring_lock.py unlock <password>

Prints "locked" or "unlocked": the collection's state afterwards, as the daemon reports it.
Unlocking goes through the daemon's own master-password call, so no prompt is ever shown.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.secrets"
SERVICE = "/org/freedesktop/secrets"
LOGIN = "/org/freedesktop/secrets/collection/login"

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(path, interface, method, args, reply):
    return bus.call_sync(NAME, path, interface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 5000, None)


if sys.argv[1] == "lock":
    call(SERVICE, "org.freedesktop.Secret.Service", "Lock", GLib.Variant("(ao)", ([LOGIN],)), "(aoo)")
else:
    # A "plain" session carries the password as it is; it never leaves the private bus.
    _, session = call(SERVICE, "org.freedesktop.Secret.Service", "OpenSession",
                      GLib.Variant("(sv)", ("plain", GLib.Variant("s", ""))), "(vo)").unpack()
    secret = (session, b"", sys.argv[2].encode(), "text/plain")
    call(SERVICE, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
         GLib.Variant("(o(oayays))", (LOGIN, secret)), "()")
locked = call(LOGIN, "org.freedesktop.DBus.Properties", "Get",
              GLib.Variant("(ss)", ("org.freedesktop.Secret.Collection", "Locked")), "(v)").unpack()[0]
print("locked" if locked else "unlocked")
