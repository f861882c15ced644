#!/usr/bin/env python3
"""Seeds for each fuzzer, from the sample syllabus and the test fixtures.

Usage: make_seeds.py OUT_DIR   (one folder per fuzzer, made anew)
"""
import hashlib
import pathlib
import shutil
import sqlite3
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = [ROOT / "devserver" / "syllabus", ROOT / "tests" / "data", ROOT / "assets"]
READERS = 14  # the readers of fuzz_records, picked by the first byte
SMALL = 64 * 1024


def json_files():
    for source in SOURCES:
        yield from sorted(p for p in source.rglob("*.json") if p.is_file())


def write(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def store_file():
    """A small preferences store as the application writes it (rollback
    journal, so that the whole store is in the one file)."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "prefs.db"
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size=512")
        db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")
        db.executemany("INSERT INTO prefs VALUES (?, ?, ?)",
                       [("CurrentUserData", 1, '{"user_mobile":"9000000001"}'),
                        ("APP_VERSION", 2, 3), ("volume", 3, 0.5)])
        db.commit()
        db.close()
        return path.read_bytes()


def main():
    out = pathlib.Path(sys.argv[1])
    shutil.rmtree(out, ignore_errors=True)
    texts = [p.read_bytes() for p in json_files()]
    small = [t for t in texts if len(t) <= SMALL]
    for text in small:
        for reader in range(READERS):
            write(out / "fuzz_records", bytes([reader]) + text)
        write(out / "fuzz_question_page", text)
    # Elements of a feed and a chapter, for the documents read in parts.
    write(out / "fuzz_read_in_parts", b'\x01{"subject_id":"s","chapters":[{"chapter_slug":"c"}]}')
    write(out / "fuzz_read_in_parts", b'\x00{"topic_id":"t","concept":[{"concept_id":"k"}]}\x00{"topic_id":"u"}')
    write(out / "fuzz_question_page", b'{"question":"2 \\\\u002B 2 = 4 \\\\u0022quoted\\\\u0022","answer":"T"}')
    for text in texts:
        if b'"learn_object' in text and len(text) <= SMALL:
            write(out / "fuzz_backend_statement", text)
    for seed in (b"\x00\x00students", b"\x05\x03a b\x00c&d\x00\xe0\xa4\x95", b"\x01\x07x#y\x00+1"):
        write(out / "fuzz_signing", seed)
    # /user bodies as the application sends them: registration (the grade by
    # its place in the board's list) and a profile change.
    for seed in (b'{"user_mobile":"9000000001","country_code":"+91","school_id":1,'
                 b'"board_name":"Sunrise Board","grade_name":2,"lang_pref":"en",'
                 b'"first_name":"Asha","last_name":"Rao","avatar":"III"}',
                 b'{"user_mobile":"9000000001","first_name":"","last_name":"K",'
                 b'"user_email":"a@b.in","grade_name":"VI","board_name":"Lotus Board"}'):
        write(out / "fuzz_backend_user", seed)
    # Analytics calls (the first byte picks the call: 0 is a batch).
    call = (b'{"type":"track","userId":"7","event":"Island Opened","messageId":"m-1",'
            b'"timestamp":"2026-01-01T00:00:00Z","properties":{"island":"i"},"context":{}}')
    write(out / "fuzz_backend_analytics", b"\x00" + b'{"batch":[' + call +
          b',{"type":"identify","anonymousId":"a","traits":{"grade":"5"}},'
          b'{"type":"alias","userId":"7","previousId":"a"},{"type":"group","userId":"7","groupId":3}],'
          b'"writeKey":"k"}')
    write(out / "fuzz_backend_analytics", b"\x02" + call)
    write(out / "fuzz_backend_analytics", b"\x04" + b'{"anonymousId":"a","name":"Home"}')
    write(out / "fuzz_preferences", b"")
    write(out / "fuzz_preferences", store_file())


if __name__ == "__main__":
    main()
