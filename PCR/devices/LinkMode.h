#pragma once
// How an instrument is linked: the stored texts of the connection records and
// of the measuring-instrument register (data, never translated).

namespace LinkMode {

inline constexpr char Serial[] = "串口";
inline constexpr char Network[] = "网络";
inline constexpr char Bluetooth[] = "蓝牙";
// Not a link: the reference temperature is typed in by the user.
inline constexpr char Manual[] = "手动";

} // namespace LinkMode
