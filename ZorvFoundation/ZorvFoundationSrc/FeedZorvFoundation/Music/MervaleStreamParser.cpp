/*
 * Cuts an audio stream that arrives in pieces of any size into whole frames for a listener, for
 * MPEG layer 3 and 16-bit PCM WAVE. The hint given to open picks the parser. Each parser holds
 * incomplete bytes back until the next parseBytes, reports the data offset and format once, then
 * that it is ready, and passes on packets after that. When the source jumps, setStreamOffset gives
 * the new position, and a format already found stays in force.
 */
#include "MervaleStreamParser.h"

#include <QtEndian>
#include <vector>

namespace {

// ---- MPEG audio layer 3

struct FrameHeader {
    int version = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int sampleRateIndex = 0;
    int sampleRate = 0;
    int bitRate = 0; // bits per second
    int channels = 0;
    int length = 0;
    int samples = 0;
};

// Needs four readable bytes at p. For ff fb 90 00 it finds version 3, rate index 9 for 128000 bits
// per second, and 44100 Hz in stereo; 144 * 128000 / 44100 gives a length of 417 bytes, or 418
// with the padding bit.
bool readHeader(const uchar *p, FrameHeader *h)
{
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return false;
    const int version = (p[1] >> 3) & 3;
    const int layer = (p[1] >> 1) & 3;
    const int rateIndex = p[2] >> 4;
    const int srIndex = (p[2] >> 2) & 3;
    // Besides the other layers this rejects index values without a usable table entry, so the
    // lookups stay in range and the divisor below is never zero.
    if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || srIndex == 3)
        return false;
    static const int kRates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    h->version = version;
    h->sampleRateIndex = srIndex;
    h->sampleRate = kSampleRates[version][srIndex];
    h->bitRate = (version == 3 ? kRates1 : kRates2)[rateIndex] * 1000;
    h->channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    h->samples = version == 3 ? 1152 : 576;
    h->length = (version == 3 ? 144 : 72) * h->bitRate / h->sampleRate + padding;
    return h->length > 4;
}

class Mp3Parser : public MervaleStreamParser
{
public:
    explicit Mp3Parser(Listener *l) : MervaleStreamParser(l) {}

    bool parseBytes(const char *data, qint64 size, bool discontinuous) override
    {
        if (discontinuous)
            mPending.clear();
        mPending.append(data, size);
        if (!mStarted) {
            // Fewer than ten bytes that could still begin an ID3 tag have to wait, as the tag's
            // size sits in bytes 6 to 9.
            if (mPending.size() < 10 && QByteArray("ID3").startsWith(mPending.left(3)))
                return true;
            mStarted = true;
            if (mPending.startsWith("ID3") && mPending.size() >= 10) {
                const auto *p = reinterpret_cast<const uchar *>(mPending.constData());
                // Seven bits count in each size byte: 00 00 02 01 is 2 * 128 + 1 = 257, so 267
                // bytes with the tag's header and 277 with a footer.
                qint64 tag = 10 + ((qint64(p[6] & 0x7f) << 21) | (qint64(p[7] & 0x7f) << 14) | (qint64(p[8] & 0x7f) << 7)
                                   | qint64(p[9] & 0x7f));
                if (p[5] & 0x10)
                    tag += 10;
                mSkip = tag;
            }
        }
        if (mSkip > 0) {
            const qint64 n = qMin<qint64>(mSkip, mPending.size());
            drop(n);
            mSkip -= n;
            if (mSkip > 0)
                return true;
        }

        QByteArray batch;
        std::vector<PacketDescription> descs;
        for (;;) {
            const auto *p = reinterpret_cast<const uchar *>(mPending.constData());
            const qsizetype n = mPending.size();
            qsizetype at = -1;
            FrameHeader h;
            for (qsizetype i = 0; i + 4 <= n; ++i) {
                if (p[i] == 0xff && readHeader(p + i, &h) && matchesLock(h)) {
                    at = i;
                    break;
                }
            }
            if (at < 0) {
                // The last three bytes may be the start of a header that the next piece completes.
                drop(qMax<qsizetype>(0, n - 3));
                break;
            }
            drop(at);
            if (mPending.size() < h.length)
                break;
            if (!mLocked) {
                // The first frame is taken only when the next one follows it.
                if (mPending.size() < h.length + 4)
                    break;
                FrameHeader next;
                if (!readHeader(reinterpret_cast<const uchar *>(mPending.constData()) + h.length, &next)
                    || next.version != h.version || next.sampleRateIndex != h.sampleRateIndex) {
                    // Sync bits can turn up by chance inside other data. Only one byte goes, so
                    // that a real header within the supposed frame is still found.
                    drop(1);
                    continue;
                }
                lock(h);
            }
            descs.push_back({batch.size(), quint32(h.length)});
            batch.append(mPending.constData(), h.length);
            mFrames += 1;
            mFrameBytes += h.length;
            drop(h.length);
        }
        // One call for all frames of this piece, with descriptor offsets counted from the batch's
        // start. The batch is local, so the listener has to use or copy it before it returns.
        if (!descs.empty())
            mListener->parserPackets(batch.constData(), quint32(batch.size()), quint32(descs.size()), descs.data());
        return true;
    }

    void setStreamOffset(qint64 offset) override
    {
        mPending.clear();
        mOffset = offset;
        // The middle of a file has no tag to look for. A lock already made stays, so the next
        // matching header is taken without checking the one after it.
        mStarted = true;
        mSkip = 0;
    }

    bool packetToByte(qint64 packet, qint64 *offset, bool *estimated) const override
    {
        // An average over the frames seen, counted from the first audio byte: with 100 frames of
        // 41800 bytes in all, packet 50 is put at 20900.
        if (mFrames == 0)
            return false;
        *offset = qint64(double(mFrameBytes) / mFrames * packet);
        *estimated = true;
        return true;
    }

private:
    bool matchesLock(const FrameHeader &h) const
    {
        // Bit rate and channels may differ from frame to frame; version and sample rate may not.
        return !mLocked || (h.version == mLockedVersion && h.sampleRateIndex == mLockedRateIndex);
    }
    void lock(const FrameHeader &h)
    {
        mLocked = true;
        mLockedVersion = h.version;
        mLockedRateIndex = h.sampleRateIndex;
        // mOffset is the first frame's position here, because parseBytes has dropped what came
        // before. The format is filled in before the reports, so the listener can read it from the
        // callback.
        mDataOffset = mOffset;
        mFormat.sampleRate = h.sampleRate;
        mFormat.formatId = kFormatMPEGLayer3;
        mFormat.framesPerPacket = quint32(h.samples);
        mFormat.bytesPerPacket = 0;
        mFormat.channels = quint32(h.channels);
        mFormat.bitsPerChannel = 0;
        report(Property::DataOffset);
        report(Property::DataFormat);
        report(Property::ReadyToProducePackets);
    }
    void drop(qint64 n)
    {
        mPending.remove(0, n);
        mOffset += n;
    }

    QByteArray mPending;
    qint64 mOffset = 0; // file offset of mPending's first byte
    qint64 mSkip = 0;
    bool mStarted = false;
    bool mLocked = false;
    int mLockedVersion = 0;
    int mLockedRateIndex = 0;
    qint64 mFrames = 0;
    qint64 mFrameBytes = 0;
};

// ---- WAVE, 16-bit PCM

class WaveParser : public MervaleStreamParser
{
public:
    static constexpr qsizetype kMaxHeader = 64 * 1024;

    explicit WaveParser(Listener *l) : MervaleStreamParser(l) {}

    bool parseBytes(const char *data, qint64 size, bool discontinuous) override
    {
        if (mFailed)
            return false;
        if (!mInData) {
            mHeader.append(data, size);
            if (!readHeader()) {
                mFailed = true;
                return false;
            }
            if (!mInData)
                return true;
            const QByteArray rest = mHeader.mid(mDataOffset);
            mHeader.clear();
            passOn(rest.constData(), rest.size());
            return true;
        }
        if (discontinuous)
            mRemainder.clear();
        passOn(data, size);
        return true;
    }

    // With data at 44 and 4-byte frames, offset 1046 is 1002 bytes in, 2 past a boundary, so 2
    // bytes are skipped.
    void setStreamOffset(qint64 offset) override
    {
        mRemainder.clear();
        // Whole frames only: skip to the next frame boundary.
        if (mInData && mFormat.bytesPerPacket > 0 && offset > mDataOffset)
            mSkip = (mFormat.bytesPerPacket - (offset - mDataOffset) % mFormat.bytesPerPacket) % mFormat.bytesPerPacket;
    }

    bool packetToByte(qint64 packet, qint64 *offset, bool *estimated) const override
    {
        if (!mInData || mFormat.bytesPerPacket == 0)
            return false;
        *offset = packet * mFormat.bytesPerPacket;
        *estimated = false;
        return true;
    }

private:
    // False when the bytes are no 16-bit PCM WAVE file.
    bool readHeader()
    {
        // True can also mean that more bytes are needed; mInData tells whether the data chunk was
        // reached. Each call walks the chunks again from the start.
        const qsizetype n = mHeader.size();
        if (n >= 4 && !mHeader.startsWith("RIFF"))
            return false;
        if (n >= 12 && mHeader.mid(8, 4) != "WAVE")
            return false;
        if (n > kMaxHeader)
            return false;
        qsizetype pos = 12;
        while (pos + 8 <= n) {
            const QByteArray id = mHeader.mid(pos, 4);
            const quint32 chunk = qFromLittleEndian<quint32>(mHeader.constData() + pos + 4);
            if (id == "data") {
                if (!mHaveFormat)
                    return false;
                mInData = true;
                mDataOffset = pos + 8;
                mAudioDataByteCount = chunk;
                report(Property::DataFormat);
                report(Property::DataOffset);
                // These two sizes are taken as an unknown length and not reported.
                if (chunk != 0 && chunk != 0xffffffffu)
                    report(Property::AudioDataByteCount);
                report(Property::ReadyToProducePackets);
                return true;
            }
            // Chunks are padded to an even size: one of 17 bytes at 36 is followed by the next at
            // 62.
            const qsizetype next = pos + 8 + qsizetype(chunk) + (chunk & 1);
            if (id == "fmt ") {
                if (chunk < 16)
                    return false;
                if (pos + 8 + 16 > n)
                    return true;
                const char *f = mHeader.constData() + pos + 8;
                const quint16 tag = qFromLittleEndian<quint16>(f);
                const quint16 channels = qFromLittleEndian<quint16>(f + 2);
                const quint32 rate = qFromLittleEndian<quint32>(f + 4);
                const quint16 align = qFromLittleEndian<quint16>(f + 12);
                const quint16 bits = qFromLittleEndian<quint16>(f + 14);
                if (tag != 1 || bits != 16 || channels == 0 || channels > 8 || rate == 0 || align != channels * 2)
                    return false;
                mFormat.sampleRate = rate;
                mFormat.formatId = kFormatLinearPCM;
                mFormat.framesPerPacket = 1;
                mFormat.bytesPerPacket = align;
                mFormat.channels = channels;
                mFormat.bitsPerChannel = bits;
                mHaveFormat = true;
            }
            if (next > kMaxHeader)
                return false;
            pos = next;
        }
        return true;
    }

    void passOn(const char *data, qint64 size)
    {
        if (mSkip > 0) {
            const qint64 n = qMin(mSkip, size);
            data += n;
            size -= n;
            mSkip -= n;
        }
        mRemainder.append(data, size);
        // With 4-byte frames, 3 bytes left over and 2048 new ones make 2051: 2048 go out and 3
        // stay.
        const qsizetype whole = mRemainder.size() - mRemainder.size() % qMax<quint32>(1, mFormat.bytesPerPacket);
        if (whole <= 0)
            return;
        // The count of 0 and the missing descriptions go with frames of a fixed size, where
        // bytesPerPacket and the byte count say enough.
        mListener->parserPackets(mRemainder.constData(), quint32(whole), 0, nullptr);
        mRemainder.remove(0, whole);
    }

    QByteArray mHeader;
    QByteArray mRemainder;
    qint64 mSkip = 0;
    bool mHaveFormat = false;
    bool mInData = false;
    bool mFailed = false;
};

} // namespace

// Returns none for any other hint. The listener is called through the pointer given here, so it
// must stay alive as long as the parser is fed.
std::unique_ptr<MervaleStreamParser> MervaleStreamParser::open(quint32 hint, Listener *listener)
{
    if (!listener)
        return nullptr;
    if (hint == kMPG3)
        return std::make_unique<Mp3Parser>(listener);
    if (hint == kWAVE)
        return std::make_unique<WaveParser>(listener);
    return nullptr;
}
