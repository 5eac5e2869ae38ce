#!/usr/bin/env python3
"""Checks the version resource of a Windows program: the string fields
Explorer's Details tab shows, and the numeric version beside them.

    version_resource.py EXE ORIGINAL_NAME VERSION COPYRIGHT_HOLDER

Reads the resource with pefile. Prints the fields; exits 1, naming each
fault, when a field is missing or empty, a version is not VERSION, the
original file name is not ORIGINAL_NAME, or the copyright does not name
COPYRIGHT_HOLDER.
"""
import sys

import pefile

FIELDS = ["CompanyName", "FileDescription", "FileVersion", "LegalCopyright",
          "OriginalFilename", "ProductName", "ProductVersion"]


def string_fields(pe):
    fields = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                for key, value in table.entries.items():
                    fields[key.decode("utf-8")] = value.decode("utf-8")
    return fields


def main():
    exe, original, version, holder = sys.argv[1:5]
    pe = pefile.PE(exe, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    fields = string_fields(pe)
    faults = []
    for name in FIELDS:
        print("  %-17s %s" % (name, fields.get(name, "(missing)")))
        if not fields.get(name, "").strip():
            faults.append("%s is missing or empty" % name)
    for name in ("FileVersion", "ProductVersion"):
        if name in fields and fields[name] != version:
            faults.append('%s is "%s", not "%s"' % (name, fields[name], version))
    if "OriginalFilename" in fields and fields["OriginalFilename"] != original:
        faults.append('OriginalFilename is "%s", not "%s"' % (fields["OriginalFilename"], original))
    if holder not in fields.get("LegalCopyright", ""):
        faults.append('LegalCopyright does not name "%s"' % holder)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        faults.append("there is no fixed version (VS_FIXEDFILEINFO)")
    else:
        fixed = pe.VS_FIXEDFILEINFO[0]
        wanted = tuple(int(p) for p in (version.split(".") + ["0"] * 4)[:4])
        for kind in ("File", "Product"):
            ms, ls = getattr(fixed, kind + "VersionMS"), getattr(fixed, kind + "VersionLS")
            parts = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            if parts != wanted:
                faults.append("the fixed %s version is %s, not %s" % (
                    kind.lower(), ".".join(map(str, parts)), ".".join(map(str, wanted))))
    for fault in faults:
        print("FAIL: %s: %s" % (exe, fault), file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
