#!/usr/bin/env python3
"""Writes a phone list of N phones for one maker group (or the mix of all)."""
import sys

# group -> list of (manufacturer, phonetype, extra keys); phones cycle through the list.
GROUPS = {
    # makers whose profiles need no shell
    "grandstream": [("grandstream", "GXP1625", {"timezone": "TZA-8"})],
    "yealink": [("yealink", "T21P", {})],
    "escene": [("escene", "ES290", {}), ("Qtech", "QP1", {})],
    "akuvox": [("akuvox", "R50", {})],
    "htek": [("Htek", "UC912", {})],
    "cisco79xx": [("cisco", "7941G", {}), ("cisco", "7911G", {})],
    "lava-snr": [("Lava telecom", "SNR-VP-51(P)", {})],
    "voxpanel": [("talvo", "Voxpanel", {"system_dhcp": "no", "system_ip": "192.168.1.50",
                                        "system_gw": "192.168.1.1", "system_nm": "255.255.255.0"}),
                 ("Fanvil", "Voxpanel", {"system_dhcp": "yes"})],
    # makers whose profiles need the shell
    "talvo": [("talvo", "Q50", {}), ("planet", "Q59", {}), ("dlink", "Q57/57P", {})],
    "fanvil": [("Fanvil", "X3S", {})],
    "mocet": [("mocet", "IP3062", {}), ("mocet", "IP3072", {})],
    "cisco-flat": [("cisco", "SPA504G", {}), ("cisco", "SPA303", {})],
    "lava-lv": [("Lava telecom", m, {}) for m in ("LV-2SB(-P)", "LV-3SC(-P)", "LV-4SC(-P)", "LV-3SCG-P", "LV-4SCG-P")],
}
NO_SHELL = ["grandstream", "yealink", "escene", "akuvox", "htek", "cisco79xx", "lava-snr", "voxpanel"]
SHELL = ["talvo", "fanvil", "mocet", "cisco-flat", "lava-lv"]
GROUPS["mix"] = [kind for g in NO_SHELL + SHELL for kind in GROUPS[g]]
# Every maker whose profiles need no shell, in turn.
GROUPS["mix-no-shell"] = [kind for g in NO_SHELL for kind in GROUPS[g]]
NO_SHELL.append("mix-no-shell")


def phone_list(group, n):
    kinds = GROUPS[group]
    out = []
    for i in range(n):
        manufacturer, phonetype, extra = kinds[i % len(kinds)]
        ext = 1000 + i
        out.append(f"[{ext}]\nen_provision=yes\nmanufacturer={manufacturer}\nphonetype={phonetype}\n"
                   f"phonemac=00A0{i:08X}\nl1exten={ext}\nl1label=Desk {ext}\nl1secret=pw{ext:06d}\n")
        out.extend(f"{k}={v}\n" for k, v in extra.items())
    return "".join(out)


if __name__ == "__main__":
    group, n = sys.argv[1], int(sys.argv[2])
    sys.stdout.write(phone_list(group, n))
