#pragma once

#include "ZorvMultimediaInterface.h"

#include <QObject>

// Qt Multimedia and libmpg123, loaded by the program on first use: movie players on QMediaPlayer
// whose frames an ordinary widget paints, the sound device through QAudioSink, MP3 decoding by libmpg123 in feed mode,
// and the default camera through a capture session.
class ZorvMultimediaPlugin : public QObject, public ZorvMultimediaEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZorvMultimediaEngine_iid)
    Q_INTERFACES(ZorvMultimediaEngine)
public:
    void setTouchRules(ZorvTouchRules *rules) override { mTouchRules = rules; }
    ZorvMoviePlayer *createMoviePlayer(QWidget *videoParent, ZorvMoviePlayerListener *listener) override;
    bool hasAudioOutput() override;
    std::unique_ptr<ZorvPcmOutput> createPcmOutput() override;
    std::unique_ptr<ZorvMp3Decoder> createMp3Decoder(long sampleRate, int channels) override;
    bool hasVideoInput() override;
    std::unique_ptr<ZorvCameraDevice> createCamera(ZorvCameraListener *listener) override;

private:
    ZorvTouchRules *mTouchRules = nullptr;
};
