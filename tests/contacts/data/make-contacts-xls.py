#!/usr/bin/python3
# Writes contacts.xls, the small Excel 97-2003 workbook the import tests read
# (Debian's python3-xlwt): numbers that must come through as typed, a date, a
# blank name, and a second sheet with a cell in column AD.
import datetime
import xlwt

wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('通讯录')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
for i, h in enumerate(['姓名', '手机', 'QQ', '生日', '单位', '说明']):
    ws.write(0, i, h)
ws.write(1, 0, '张 三'); ws.write(1, 1, 13912345678); ws.write(1, 2, 123456789)
ws.write(1, 3, datetime.date(1980, 5, 17), date); ws.write(1, 4, '红星厂'); ws.write(1, 5, 1.5)
ws.write(2, 0, '  '); ws.write(2, 1, 13800000000)
ws.write(3, 0, '李四'); ws.write(3, 1, '0571-88886666'); ws.write(3, 2, 987654321012)
ws2 = wb.add_sheet('Other')
ws2.write(0, 0, 'x'); ws2.write(4, 29, 'far')
wb.save('contacts.xls')
