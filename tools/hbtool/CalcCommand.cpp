#include "calculator/base/CalcEngine.h"
#include "calculator/base/CalcMessage.h"
#include "tools/hbtool/Commands.h"

namespace {

// Feeds Numdeck's engine the keys by their captions and prints
// display|expression|memorymark. Besides the captions: "Backspace" for
// "←Backspace", a run of digits and points ("12", "1.5") for its keys one by
// one, "数字分组" for the menu item and "paste:TEXT" for pasting TEXT. After a
// conversion error the remaining keys are not fed and "error" is the display.
int calc(const QStringList &args)
{
    if (args.isEmpty()) {
        HbErr(QStringLiteral("usage: hbtool calc KEY..."));
        return 2;
    }
    CalcEngine engine;
    numdeck::MessageRecorder recorder;
    bool failed = false;
    for (const QString &arg : args) {
        bool ok = true;
        if (const std::optional<CalcKey> key = CalcEngine::KeyFromCaption(arg)) {
            ok = engine.press(*key);
        } else if (arg == QStringLiteral("Backspace")) {
            ok = engine.press(CalcKey::Back);
        } else if (arg == QStringLiteral("数字分组")) {
            ok = engine.groupDigits();
        } else if (arg.startsWith(QStringLiteral("paste:"))) {
            engine.paste(arg.mid(6));
        } else if (!arg.isEmpty() && arg.count(u'.') + CalcEngine::KeepDigits(arg).size() == arg.size()) {
            for (QChar c : arg)
                if (!(ok = engine.typeChar(c)))
                    break;
        } else {
            HbErr(QStringLiteral("hbtool calc: unknown key %1").arg(arg));
            return 2;
        }
        if (!ok) {
            HbErr(QStringLiteral("hbtool calc: %1: %2").arg(arg, recorder.last()));
            failed = true;
            break;
        }
    }
    const QString display = failed ? QStringLiteral("error") : engine.display();
    HbOut(display + u'|' + engine.expression() + u'|' + engine.memoryMark());
    return 0;
}

HbCommandRegistrar r("calc", "KEY...      calculator keys by caption, prints display|expression|memorymark", calc);

} // namespace
