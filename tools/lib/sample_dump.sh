#!/bin/sh
# The sample dump the screenshots and the wine run paste: the start of a Windows
# program, as a hex editor copies it.
printf '4D 5A 90 00 03 00 00 00 04 00 00 00 FF FF 00 00\nB8 00 00 00 00 00 00 00 40 00 00 00 00 00 00 00\n00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n0E 1F BA 0E 00 B4 09 CD 21 B8 01 4C CD 21 54 68\n69 73 20 70 72 6F 67 72 61 6D 20 63 61 6E 6E 6F\n74 20 62 65 20 72 75 6E 20 69 6E 20 44 4F 53 20\n'
