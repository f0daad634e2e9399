#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <memory>

// A push parser for the audio files the stream player opens: MPEG layer 3 (an ID3v2 tag at the start
// gives the data offset; each frame is a packet) and WAVE (16-bit PCM; bytes without packet
// descriptions). Bytes come in pieces of any size; properties and packets are reported as they
// become known.
class MervaleStreamParser
{
public:
    enum Hint : quint32 {
        kMPG3 = 0x4d504733, // 'MPG3'
        kWAVE = 0x57415645, // 'WAVE'
        kAIFC = 0x41494643, // 'AIFC'
        kAIFF = 0x41494646, // 'AIFF'
        kM4AF = 0x6d346166, // 'm4af'
        kMP4F = 0x6d703466, // 'mp4f'
        kCAFF = 0x63616666, // 'caff'
        kADTS = 0x61647473, // 'adts'
    };
    enum class Property { ReadyToProducePackets, DataOffset, AudioDataByteCount, DataFormat };
    enum FormatId : quint32 { kFormatMPEGLayer3 = 0x2e6d7033 /* '.mp3' */, kFormatLinearPCM = 0x6c70636d /* 'lpcm' */ };

    struct Format {
        double sampleRate = 0;
        quint32 formatId = 0;
        quint32 framesPerPacket = 0;
        quint32 bytesPerPacket = 0; // 0 for variable-size packets
        quint32 channels = 0;
        quint32 bitsPerChannel = 0;
    };
    struct PacketDescription {
        qint64 startOffset = 0; // within the bytes handed over with the packets
        quint32 dataByteSize = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parserPropertyChanged(Property property) = 0;
        // descriptions is null for bytes without packet descriptions.
        virtual void parserPackets(const char *data, quint32 bytes, quint32 packets,
                                   const PacketDescription *descriptions) = 0;
    };

    virtual ~MervaleStreamParser() = default;

    // A parser for the hint; none for a type no parser reads here.
    static std::unique_ptr<MervaleStreamParser> open(quint32 hint, Listener *listener);

    // False when the bytes cannot be of this type.
    virtual bool parseBytes(const char *data, qint64 size, bool discontinuous) = 0;
    // The stream goes on at this byte of the file (after a reopening).
    virtual void setStreamOffset(qint64 offset) = 0;

    const Format &format() const { return mFormat; }
    qint64 dataOffset() const { return mDataOffset; }
    quint64 audioDataByteCount() const { return mAudioDataByteCount; }
    // 0 when the parser knows no bound.
    quint32 packetSizeUpperBound() const { return mPacketSizeUpperBound; }
    quint32 maximumPacketSize() const { return mMaximumPacketSize; }
    // The file offset of a packet; false when unknown. estimated says whether it is a guess.
    virtual bool packetToByte(qint64 packet, qint64 *offset, bool *estimated) const = 0;

protected:
    explicit MervaleStreamParser(Listener *listener) : mListener(listener) {}
    void report(Property p) { mListener->parserPropertyChanged(p); }

    Listener *mListener;
    Format mFormat;
    qint64 mDataOffset = 0;
    quint64 mAudioDataByteCount = 0;
    quint32 mPacketSizeUpperBound = 0;
    quint32 mMaximumPacketSize = 0;
};
