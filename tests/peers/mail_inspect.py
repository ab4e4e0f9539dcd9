#!/usr/bin/python3
"""Reads one received message (raw RFC 5322 file) with Python's email package and prints what a
mail reader would see, decoded, as JSON on stdout.

usage: mail_inspect.py MESSAGE.eml
"""
import base64
import email
import email.header
import email.policy
import email.utils
import json
import re
import sys


def main():
    raw = open(sys.argv[1], "rb").read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    head = raw.split(b"\r\n\r\n", 1)[0].decode("ascii", "replace")
    words = re.findall(r"=\?[^?]+\?[BbQq]\?[^?]*\?=", head)

    sender = msg["From"].addresses[0] if msg["From"] else None
    # The display name is decoded with the classic functions: the newer address parser keeps the
    # blank between adjacent encoded-words, which RFC 2047 (6.2) says a reader must drop.
    raw_from = email.message_from_bytes(raw, policy=email.policy.compat32)["From"]
    legacy_name = email.utils.parseaddr(raw_from)[0] if raw_from else ""
    from_name = str(email.header.make_header(email.header.decode_header(legacy_name)))
    text = msg.get_body(preferencelist=("plain",))
    attachments = []
    for part in msg.iter_attachments():
        attachments.append({
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
            "data": base64.b64encode(part.get_payload(decode=True)).decode(),
        })
    defects = [type(d).__name__ for p in msg.walk() for d in p.defects]
    out = {
        "subject": str(msg["Subject"] or ""),
        "from_name": from_name,
        "from_address": sender.addr_spec if sender else None,
        "to": [a.addr_spec for a in msg["To"].addresses] if msg["To"] else [],
        "date": str(msg["Date"] or ""),
        "message_id": str(msg["Message-ID"] or ""),
        "mime_version": str(msg["MIME-Version"] or ""),
        "content_type": msg.get_content_type(),
        "body": text.get_content() if text is not None else None,
        "body_content_type": text.get_content_type() if text is not None else None,
        "body_charset": text.get_content_charset() if text is not None else None,
        "body_transfer_encoding": text.get("Content-Transfer-Encoding", "") if text is not None else None,
        "attachments": attachments,
        "encoded_words": words,
        "longest_line": max(len(l) for l in raw.split(b"\r\n")),
        "bare_newlines": raw.replace(b"\r\n", b"").count(b"\n"),
        "defects": defects,
    }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
