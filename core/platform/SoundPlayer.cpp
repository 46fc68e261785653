#include "core/platform/SoundPlayer.h"

#include <QFile>
#include <QtEndian>

// Length from a RIFF/WAVE header: data bytes over bytes per second.
int WavDurationMs(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            break;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            const QByteArray fmt = f.read(size);
            if (fmt.size() >= 12)
                byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            if (size % 2)
                f.read(1);
        } else if (id == "data") {
            if (byteRate == 0)
                return 0;
            return int(quint64(size) * 1000 / byteRate);
        } else {
            f.seek(f.pos() + size + (size % 2));
        }
    }
    return 0;
}

namespace {

// Placeholder until the multimedia player is installed by the main window;
// it knows lengths but makes no sound.
class SilentPlayer : public SoundPlayer
{
public:
    void play(const QString &) override {}
    void stop() override {}
    int durationMs(const QString &file) const override { return WavDurationMs(file); }
};

SilentPlayer g_silent;
SoundPlayer *g_player = nullptr;

} // namespace

SoundPlayer &AppSound()
{
    return g_player ? *g_player : g_silent;
}

void SetAppSound(SoundPlayer *player)
{
    g_player = player;
}
