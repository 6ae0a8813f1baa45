/*
 * Turns float samples into a complete Ogg Vorbis stream held in memory. The three header packets
 * are flushed to pages first; then the samples go in by chunks, and the packets the encoder yields
 * pass through the Ogg stream state into pages appended to one byte vector. A zero-length write
 * marks the end of input, and the loop runs until the page with the end-of-stream flag is out.
 */
#include "ogg_writer.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace tw::asset_gen {
namespace {

void append_page(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encode_ogg_vorbis(const std::vector<std::vector<float>>& channels, int rate, float quality,
                                            std::uint32_t serial) {
  // Only the channel count is checked: the length comes from the first channel, so a second one
  // must be at least as long.
  if (channels.empty() || channels.size() > 2) throw std::runtime_error("Ogg Vorbis: 1 or 2 channels expected");
  const std::size_t frames = channels[0].size();
  const int nch = static_cast<int>(channels.size());

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, nch, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("Ogg Vorbis: the encoder refused the format");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "tw_asset_gen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The mask clears the top bit, so the serial stays non-negative as an int: 0x80000001 becomes 1.
  ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffffu));

  std::vector<std::uint8_t> out;
  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  // Flushing forces out partly filled pages, so the audio packets begin on a fresh page, as the
  // Vorbis mapping requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);

  constexpr std::size_t CHUNK = 1024;
  std::size_t pos = 0;
  bool eos = false;
  while (!eos) {
    if (pos < frames) {
      // 2500 frames go in as 1024, 1024 and 452.
      std::size_t n = std::min(CHUNK, frames - pos);
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (int c = 0; c < nch; ++c)
        for (std::size_t i = 0; i < n; ++i) buf[c][i] = channels[static_cast<std::size_t>(c)][pos + i];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    } else {
      // Makes the encoder flag its last packet, which ends the loop; empty input comes here at
      // once.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          append_page(out, page);
          if (ogg_page_eos(&page) != 0) eos = true;
        }
      }
    }
  }

  // vorbis_info goes last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace tw::asset_gen
