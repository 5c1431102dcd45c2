"""Writes excel_many_strings.fods: 1500 rows of distinct texts, so that the shared strings of the .xls
made from it run over many CONTINUE records, with texts (8-bit and UTF-16) split across them."""
import sys
from xml.sax.saxutils import escape

ROWS = 1500


def cells(r):
    first = "Latin text row %d" % r
    second = "Кириллица строка %d" % r
    third = "Ю" * 9000 + "конец" if r == 1 else "mix %d ё" % r
    return [first, second, third]


out = open(sys.argv[1] if len(sys.argv) > 1 else "excel_many_strings.fods", "w", encoding="utf-8")
out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
          '<office:body><office:spreadsheet><table:table table:name="Rows">')
for r in range(1, ROWS + 1):
    out.write("<table:table-row>")
    for text in cells(r):
        out.write('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(text))
    out.write("</table:table-row>")
out.write("</table:table></office:spreadsheet></office:body></office:document>\n")
