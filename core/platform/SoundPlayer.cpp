#include "core/platform/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <memory>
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

// Qt Multimedia: WAV recordings through QSoundEffect, MP3 and MIDI through the
// media player. Each play purges what was playing before. Without an audio
// output nothing is created and nothing is played.
class QtSoundPlayer : public SoundPlayer
{
public:
    void play(const QString &file) override
    {
        if (!QFileInfo::exists(file))
            return;
        stop();
        if (QMediaDevices::audioOutputs().isEmpty())
            return;
        const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        if (file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
            if (!m_effect)
                m_effect = std::make_unique<QSoundEffect>();
            m_effect->setSource(url);
            m_effect->play();
            return;
        }
        if (!m_media) {
            m_output = std::make_unique<QAudioOutput>();
            m_media = std::make_unique<QMediaPlayer>();
            m_media->setAudioOutput(m_output.get());
        }
        m_media->setSource(url);
        m_media->play();
    }

    void stop() override
    {
        if (m_effect)
            m_effect->stop();
        if (m_media)
            m_media->stop();
    }

    int durationMs(const QString &file) const override { return WavDurationMs(file); }

private:
    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_media;
};

SoundPlayer *g_player = nullptr;

QtSoundPlayer &defaultPlayer()
{
    // Created on first use, after the application object; never destroyed, so no
    // multimedia object outlives the application's teardown order.
    static QtSoundPlayer *player = new QtSoundPlayer;
    return *player;
}

} // namespace

SoundPlayer &AppSound()
{
    return g_player ? *g_player : defaultPlayer();
}

void SetAppSound(SoundPlayer *player)
{
    g_player = player;
}

void RecordingSoundPlayer::play(const QString &file)
{
    played << file;
}

void RecordingSoundPlayer::stop()
{
    ++stops;
}

int RecordingSoundPlayer::durationMs(const QString &file) const
{
    return WavDurationMs(file);
}
