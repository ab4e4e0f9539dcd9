#!/usr/bin/python3
"""Reads a spreadsheet file back with the real readers (xlrd for .xls, openpyxl for .xlsx) and
prints it as JSON: {"sheets": [{"name", "nrows", "ncols", "rows": {index: [cell...]}}], ...}.
A cell is {"t": "e"} (empty), {"t": "s", "v": text}, {"t": "n", "v": number} or
{"t": "d", "v": "YYYY-MM-DD[Thh:mm:ss]", "f": number format}.
With --limit N only the first N and the last N rows of each sheet are listed.
An .xlsx file is first checked as a ZIP archive (every entry's CRC-32, by python's zipfile); its
entries are listed as "zip_entries" in archive order."""
import datetime
import json
import sys


def read_xls(path, limit):
    import xlrd
    import xlrd.compdoc
    book = xlrd.open_workbook(path, formatting_info=True)
    with open(path, 'rb') as f:
        doc = xlrd.compdoc.CompDoc(f.read())
    stream = [d for d in doc.dirlist if d.name == 'Workbook']
    result = {'workbook_stream_size': stream[0].tot_size if stream else -1,
              'mini_stream_limit': doc.min_size_std_stream, 'sheets': []}
    for sh in book.sheets():
        rows = {}
        for r in pick(sh.nrows, limit):
            cells = []
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    cells.append({'t': 'e'})
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    cells.append({'t': 's', 'v': cell.value})
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    cells.append({'t': 'n', 'v': cell.value, 'f': fmt})
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    y, mo, d, h, mi, s = xlrd.xldate_as_tuple(cell.value, book.datemode)
                    if y == 0:
                        v = '%02d:%02d:%02d' % (h, mi, s)
                    elif (h, mi, s) == (0, 0, 0):
                        v = '%04d-%02d-%02d' % (y, mo, d)
                    else:
                        v = '%04d-%02d-%02dT%02d:%02d:%02d' % (y, mo, d, h, mi, s)
                    cells.append({'t': 'd', 'v': v, 'f': fmt})
                else:
                    cells.append({'t': 'other', 'v': str(cell.value)})
            rows[r] = cells
        result['sheets'].append({'name': sh.name, 'nrows': sh.nrows, 'ncols': sh.ncols, 'rows': rows})
    return result


def read_xlsx(path, limit):
    import openpyxl
    import zipfile
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            sys.exit('bad CRC-32 or data in entry ' + bad)
        entries = [info.filename for info in archive.infolist()]
    book = openpyxl.load_workbook(path)
    result = {'sheets': [], 'zip_entries': entries}
    for sh in book.worksheets:
        nrows = sh.max_row
        ncols = sh.max_column
        rows = {}
        for r in pick(nrows, limit):
            cells = []
            for c in range(ncols):
                cell = sh.cell(r + 1, c + 1)
                v = cell.value
                if v is None:
                    cells.append({'t': 'e'})
                elif isinstance(v, datetime.datetime):
                    text = v.date().isoformat() if v.time() == datetime.time(0) else v.isoformat()
                    cells.append({'t': 'd', 'v': text, 'f': cell.number_format})
                elif isinstance(v, datetime.time):
                    cells.append({'t': 'd', 'v': v.strftime('%H:%M:%S'), 'f': cell.number_format})
                elif isinstance(v, (int, float)) and not isinstance(v, bool):
                    cells.append({'t': 'n', 'v': v, 'f': cell.number_format})
                elif isinstance(v, str):
                    cells.append({'t': 's', 'v': v})
                else:
                    cells.append({'t': 'other', 'v': str(v)})
            rows[r] = cells
        result['sheets'].append({'name': sh.title, 'nrows': nrows, 'ncols': ncols, 'rows': rows})
    return result


def pick(n, limit):
    if limit is None or n <= 2 * limit:
        return range(n)
    return list(range(limit)) + list(range(n - limit, n))


def main():
    path = sys.argv[1]
    limit = None
    if len(sys.argv) > 3 and sys.argv[2] == '--limit':
        limit = int(sys.argv[3])
    data = read_xlsx(path, limit) if path.lower().endswith('.xlsx') else read_xls(path, limit)
    json.dump(data, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main()
