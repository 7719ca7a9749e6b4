#!/usr/bin/env python3
"""Writes the hostile dictionary files beside this script. The files are
committed; this only documents how their bytes were made."""
import os
import random

here = os.path.dirname(os.path.abspath(__file__))


def sj(text):
    return text.encode("cp932")


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


# A NUL in the middle of the second line: the rest of the file is not text.
write("nul_in_line.csv",
      sj("apple,りんご\r\nbanana,バ") + b"\0" + sj("ナナ\r\ncherry,さくらんぼ\r\n"))
# Lines ended by CR alone, the last without an end.
write("lone_cr.csv", b"a,1\rb,2\rc,3")
# LF CR is two line ends with an empty line between them.
write("lf_cr.csv", b"a,1\n\rb,2\n")
# One line of 10,000 bytes between two short ones.
write("long_line.csv",
      b"first,1\r\n" + b"long," + b"x" * (10000 - 5) + b"\r\nlast,2\r\n")
# Bytes that are no CP932: a lead byte cut off by the line end, 0x80, 0xA0,
# 0xFD-0xFF, and a lead byte as the very last byte of the file.
write("invalid_cp932.csv",
      b"cut,\x82\r\n" + b"b80,\x80\r\n" + b"ba0,\xa0\r\n" + b"bfd,\xfd\xfe\xff\r\n" + b"end,\x88")
# UTF-8, with and without a byte-order mark.
utf8 = "apple,りんご\nbanana,バナナ\n\"look after\",世話をする\n".encode("utf-8")
write("utf8_bom.csv", b"\xef\xbb\xbf" + utf8)
write("utf8_nobom.csv", utf8)
# The same entries in CP932, as the program's own dictionaries are.
write("cp932.csv", sj("apple,りんご\r\nbanana,バナナ\r\n\"look after\",世話をする\r\n"))
# A binary blob: every byte value but NUL, so that all of it is read.
rng = random.Random(20140312)
write("binary.bin", bytes(rng.randrange(1, 256) for _ in range(8192)))
# Nothing at all.
write("empty.csv", b"")
# A comment line and an empty line: one entry, and a malformed one.
write("comment_and_empty.csv", b"#comment\r\n\r\n")
