#!/usr/bin/python3
"""A stand-in desktop notification service on the session bus, for the host's tests.

Speaks org.freedesktop.Notifications. Each notification shown is printed to standard output
as one JSON line; a line "invoke <id> <action>" on standard input activates one, as a click
on it would. Prints {"ready": true} once it owns its name.
"""
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""

connection = None
next_id = 0


def emit(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


def on_call(conn, sender, path, interface, method, params, invocation):
    global next_id
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "mirevo-tests", "1", "1.2")))
    elif method == "Notify":
        app, replaces, icon, summary, body, actions, _hints, timeout = params.unpack()
        if replaces:
            nid = replaces
        else:
            next_id += 1
            nid = next_id
        emit({"id": nid, "app": app, "replaces": replaces, "summary": summary, "body": body, "actions": actions})
        invocation.return_value(GLib.Variant("(u)", (nid,)))
    elif method == "CloseNotification":
        (nid,) = params.unpack()
        conn.emit_signal(sender, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (nid, 3)))
        invocation.return_value(None)


def on_stdin(channel, _condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    parts = line.split()
    if len(parts) == 3 and parts[0] == "invoke":
        nid = int(parts[1])
        connection.emit_signal(None, PATH, NAME, "ActionInvoked", GLib.Variant("(us)", (nid, parts[2])))
        connection.emit_signal(None, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (nid, 2)))
    return True


def on_bus(conn, _name):
    global connection
    connection = conn
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    conn.register_object(PATH, info, on_call, None, None)


loop = GLib.MainLoop()
Gio.bus_own_name(
    Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus,
    lambda *_: emit({"ready": True}), lambda *_: (emit({"error": "name lost"}), loop.quit()),
)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_stdin)
loop.run()
