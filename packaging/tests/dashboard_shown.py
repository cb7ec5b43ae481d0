#!/usr/bin/python3
"""Reads the installed app's window the way a screen reader does (AT-SPI) and checks that it
shows the dashboard with the expected count of solved questions.

Usage: dashboard_shown.py PID SOLVED [TIMEOUT_SECONDS]
Exit status 0 when the dashboard is shown; 1 otherwise, printing what the window showed.
"""
import sys
import time
import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402

# get_text_iface is the one call of this version that answers whether a node has text.
warnings.filterwarnings('ignore', category=DeprecationWarning)


def nodes(node, depth=0):
    """Every accessible below `node` as (role, name, text), depth first."""
    try:
        text = ''
        if node.get_text_iface() is not None:
            text = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
        yield node.get_role_name(), node.get_name() or '', text.strip()
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None and depth < 60:
                yield from nodes(child, depth + 1)
    except GLib.Error:
        return  # a node that went away while we walked


def app_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def shows_dashboard(seen, solved):
    texts = [text or name for _, name, text in seen]
    headings = [name or text for role, name, text in seen if role == 'heading']
    if 'Dashboard' not in headings or 'Solved' not in texts:
        return False
    # The count stands just before its label.
    return texts[texts.index('Solved') - 1] == solved


def main():
    pid, solved = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 60)
    seen = []
    while time.monotonic() < deadline:
        app = app_of(pid)
        seen = list(nodes(app)) if app is not None else []
        if shows_dashboard(seen, solved):
            start = [role for role, _, _ in seen].index('document web')
            page = [t or n for _, n, t in seen[start:] if t or n]
            print('dashboard shown:', ' | '.join(page).replace('\n', ' '))
            return 0
        time.sleep(0.5)
    print(f'no dashboard with {solved} solved in the window of process {pid}; it showed:')
    for role, name, text in seen:
        if name or text:
            print(f'  {role}: {name!r} {text[:60]!r}')
    return 1


if __name__ == '__main__':
    sys.exit(main())
