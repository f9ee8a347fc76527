"""The resources that Windows reads from the program file without running it: the icon,
the version and the manifest.
    resources.py PROGRAM VERSION"""

import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TITLE = "ぽてむぱせみさんと遊ぼう"
MAKER = "ぽてむ工房"


def resource(program, *selection):
    return subprocess.run(["wrestool", "-x", *selection, program], check=True,
                          capture_output=True).stdout


def version_tree(data, at=0):
    """One node of a VS_VERSIONINFO block: (key, value bytes, type, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = data[cursor:cursor + size]
    cursor = (cursor + size + 3) & ~3
    children = []
    while cursor < end:
        child = version_tree(data, cursor)
        children.append(child[:4])
        cursor = (cursor + child[4] + 3) & ~3
    return key, value, kind, children, length


def check_icon(program):
    with tempfile.NamedTemporaryFile(suffix=".ico") as icon:
        icon.write(resource(program, "-t", "14", "-n", "MAINICON"))
        icon.flush()
        listed = subprocess.run(["icotool", "-l", icon.name], check=True, capture_output=True,
                                text=True).stdout.split("\n")
    images = [line for line in listed if line.strip()]
    assert len(images) == 1, f"MAINICON holds {len(images)} images: {images}"
    for needed in ("--width=64", "--height=64", "--bit-depth=8"):
        assert needed in images[0].split(), f"MAINICON is {images[0]}"


def check_version(program, version):
    data = resource(program, "--raw", "-t", "16")
    assert data, "the program has no version resource"
    key, fixed, _, children, _ = version_tree(data)
    assert key == "VS_VERSION_INFO"
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    assert signature == 0xFEEF04BD
    numbers = [int(n) for n in version.split(".")] + [0]
    for ms, ls in ((file_ms, file_ls), (product_ms, product_ls)):
        assert [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF] == numbers, (hex(ms), hex(ls))
    blocks = {child[0]: child for child in children}
    tables = blocks["StringFileInfo"][3]
    assert [t[0] for t in tables] == ["041104B0"], [t[0] for t in tables]
    strings = {s[0]: s[1].decode("utf-16-le").rstrip("\0") for s in tables[0][3]}
    want = {"FileDescription": TITLE, "ProductName": TITLE, "CompanyName": MAKER,
            "FileVersion": version, "ProductVersion": version,
            "OriginalFilename": "proj_potemu.exe"}
    for name, value in want.items():
        assert strings.get(name) == value, f"{name} is {strings.get(name)!r}, expected {value!r}"
    assert MAKER in strings["LegalCopyright"], strings["LegalCopyright"]
    translation = {v[0]: v[1] for v in blocks["VarFileInfo"][3]}["Translation"]
    assert struct.unpack("<HH", translation) == (0x411, 1200), translation


def check_manifest(program, version):
    root = ET.fromstring(resource(program, "--raw", "-t", "24", "-n", "1"))
    v1 = "{urn:schemas-microsoft-com:asm.v1}"
    identity = root.find(v1 + "assemblyIdentity")
    assert identity.get("version") == version + ".0", identity.attrib
    dependencies = [d.attrib for d in root.iter(v1 + "assemblyIdentity")
                    if d.get("name") == "Microsoft.Windows.Common-Controls"]
    assert [d.get("version") for d in dependencies] == ["6.0.0.0"], dependencies
    awareness = [e.text for e in root.iter()
                 if e.tag.endswith("}dpiAwareness")]
    assert awareness == ["PerMonitorV2, PerMonitor"], awareness
    aware = [e.text for e in root.iter() if e.tag.endswith("}dpiAware")]
    assert aware == ["true/pm"], aware


def main(program, version):
    for check in (check_icon, lambda p: check_version(p, version),
                  lambda p: check_manifest(p, version)):
        check(program)
    print("passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
