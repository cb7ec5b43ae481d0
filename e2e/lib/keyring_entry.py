#!/usr/bin/python3
"""Reads, writes or removes one generic entry (service, account) of the test session's keyring.

  keyring_entry.py lookup <service> <account>          prints the secret, or nothing
  keyring_entry.py store <service> <account> <secret>
  keyring_entry.py clear <service> <account>
"""
import sys

import gi

gi.require_version("Secret", "1")
from gi.repository import Secret  # noqa: E402

SCHEMA = Secret.Schema.new(
    "org.freedesktop.Secret.Generic",
    Secret.SchemaFlags.DONT_MATCH_NAME,
    {"service": Secret.SchemaAttributeType.STRING, "account": Secret.SchemaAttributeType.STRING},
)

action, service, account = sys.argv[1:4]
attributes = {"service": service, "account": account}
if action == "lookup":
    found = Secret.password_lookup_sync(SCHEMA, attributes, None)
    if found is not None:
        sys.stdout.write(found)
elif action == "store":
    Secret.password_store_sync(SCHEMA, attributes, Secret.COLLECTION_DEFAULT, "test entry", sys.argv[4], None)
elif action == "clear":
    Secret.password_clear_sync(SCHEMA, attributes, None)
