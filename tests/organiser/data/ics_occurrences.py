"""Prints every occurrence of an iCalendar file's events in FROM..TO.

One line each, yyyy-mm-dd|HH:MM|summary, sorted; times in Asia/Shanghai and
00:00 for a day without a time. Reads the file with icalendar and
recurring_ical_events, independently of the program that wrote it.
"""
import datetime
import sys
import zoneinfo

import icalendar
import recurring_ical_events


def main():
    path, first, last = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(path, "rb") as f:
        cal = icalendar.Calendar.from_ical(f.read())
    start = datetime.date.fromisoformat(first)
    end = datetime.date.fromisoformat(last) + datetime.timedelta(days=1)
    zone = zoneinfo.ZoneInfo("Asia/Shanghai")
    lines = []
    for event in recurring_ical_events.of(cal).between(start, end):
        at = event["DTSTART"].dt
        if isinstance(at, datetime.datetime):
            if at.tzinfo is not None:
                at = at.astimezone(zone)
            day, time = at.date(), at.strftime("%H:%M")
        else:
            day, time = at, "00:00"
        if start <= day < end:
            lines.append("%s|%s|%s" % (day.isoformat(), time, str(event.get("SUMMARY", ""))))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
