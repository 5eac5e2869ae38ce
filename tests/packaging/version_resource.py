#!/usr/bin/env python3
"""Checks the version resource of a Windows program: the string fields
Explorer's Details tab shows, and the numeric version beside them.

    version_resource.py EXE ORIGINAL_NAME VERSION COPYRIGHT_HOLDER

Reads the resource with pefile. Prints the fields; exits 1, naming each
fault, when a field is missing or empty, a version is not VERSION, the
original file name is not ORIGINAL_NAME, the copyright does not name
COPYRIGHT_HOLDER, or the program's manifest, when it has one, names
another version.
"""
import re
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


def manifest_versions(pe):
    """The version the program's own manifest gives it, one per manifest."""
    versions = []
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                text = pe.get_data(data.OffsetToData, data.Size).decode("utf-8")
                # The program's identity is the assembly's first; the
                # dependencies' come after it.
                found = re.search(r"<assemblyIdentity\b[^>]*\bversion=\"([^\"]*)\"", text)
                versions.append(found.group(1) if found else "(none)")
    return versions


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
    wanted_text = ".".join((version.split(".") + ["0"] * 4)[:4])
    for found in manifest_versions(pe):
        print("  %-17s %s" % ("manifest version", found))
        if found != wanted_text:
            faults.append('the manifest gives the version "%s", not "%s"' % (found, wanted_text))
    for fault in faults:
        print("FAIL: %s: %s" % (exe, fault), file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
