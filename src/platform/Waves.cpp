#include "platform/Waves.h"

#include "platform/Pictures.h"

int WaveItem::LengthMs() const {
    const long long frameBytes = (long long)Channels * (BitsPerSample / 8);
    if (frameBytes <= 0 || SampleRate <= 0) return 0;
    return int((long long)Samples.size() / frameBytes * 1000 / SampleRate);
}

WaveRef WaveCollection::Find(std::string_view name) const {
    for (const WaveRef& item : items_)
        if (SameNameIgnoringCase(item->Name, name)) return item;
    return nullptr;
}

WaveRef WaveCollection::Item(int position) const {
    if (position < 0 || position >= Count()) return nullptr;
    return items_[std::size_t(position)];
}

void WaveCollection::Add(WaveItem item) {
    items_.push_back(std::make_shared<const WaveItem>(std::move(item)));
}
