#pragma once
// The client's whole picture of the game: phase, own hero, the entities in
// view with their recent positions, the lists the server sends, the chat ring,
// the queues through which the network side hands sounds, effects, floating
// texts and automatic answers to the presentation and the sender, and the
// small per-user stores. One record, created at start-up and kept for the
// whole run; the server side is kept current by apply_server_message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "tw/client/core/audio_settings.hpp"
#include "tw/client/core/hotbar_store.hpp"
#include "tw/client/core/ignore_list.hpp"
#include "tw/common/plane.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/math/vec3.hpp"
#include "tw/protocol/c2s.hpp"
#include "tw/protocol/records.hpp"
#include "tw/protocol/s2c.hpp"
#include "tw/protocol/self_stats.hpp"

namespace tw::client {

using protocol::C2S;
using protocol::ChatChannel;
using protocol::EntityId;
using protocol::EntityInfo;
using protocol::EntityState;
using protocol::ItemView;
using protocol::SelfStats;

// The game phase; the log stage of the process is the phase + 1.
enum class GamePhase : std::uint8_t { Login = 0, Characters = 1, World = 2 };
std::string_view phase_name(GamePhase phase);

// Sound cues by number, sent as events to the sound player.
enum class SfxCue : std::uint8_t {
  Swing = 0,
  Hit = 1,
  Block = 2,
  Miss = 3,
  MonsterHit = 4,
  Death = 5,
  LevelUp = 6,
  ScrollTick = 7,
  ScrollArrival = 8,
  UiClick = 9,
  OpenBag = 10,
  OpenShop = 11,
  Coin = 12,
};

// Entity flag bits the client core reads.
inline constexpr std::uint16_t ENTITY_DEAD = 0x02;
inline constexpr std::uint16_t ENTITY_CASTING = 0x04;
inline constexpr std::uint16_t ENTITY_LONG_CAST = 0x08;
inline constexpr std::uint16_t ENTITY_LYING = 0x10;
inline constexpr std::uint16_t ENTITY_SEATED = 0x20;
inline constexpr std::uint16_t ENTITY_OWN_SHOP = 0x40;
inline constexpr std::uint16_t ENTITY_NO_JUMP = 0x100;
inline constexpr std::uint16_t ENTITY_JUMPING = 0x400;

inline constexpr std::size_t CHAT_RING_LIMIT = 200;
// The ring also drops its oldest lines while their authors and texts weigh
// more than this together; the newest line always stays.
inline constexpr std::size_t CHAT_RING_BYTE_LIMIT = std::size_t{256} << 10;
inline constexpr std::size_t SNAPSHOT_RING_LIMIT = 8;
// Remote entities are shown this far in the past, between two samples.
inline constexpr double INTERPOLATION_DELAY_S = 0.15;

struct ChatEntry {
  ChatChannel channel = ChatChannel::System;
  std::string author;  // empty for lines the client makes itself
  std::string text;
  friend bool operator==(const ChatEntry&, const ChatEntry&) = default;
};

struct SnapshotSample {
  double time = 0.0;  // game clock when the snapshot was applied
  P2 pos;
  float yaw = 0.0f;
  friend bool operator==(const SnapshotSample&, const SnapshotSample&) = default;
};

struct EntityEntry {
  EntityState state;
  EntityInfo info;
  std::deque<SnapshotSample> samples;  // oldest first, at most 8
};

// The entry an announcement creates: position (0, 0), yaw 0, 1 of 1 hit
// points, no flags, karma White, no target, no samples.
EntityEntry new_entity_entry(EntityInfo info);

namespace pending_invite {
struct Party {
  friend bool operator==(const Party&, const Party&) = default;
};
struct Friend {
  std::string name;
  friend bool operator==(const Friend&, const Friend&) = default;
};
}  // namespace pending_invite
using PendingInvite = std::variant<pending_invite::Party, pending_invite::Friend>;

struct TradeState {
  std::string partner;
  std::vector<ItemView> mine;
  std::vector<ItemView> theirs;
  std::uint64_t my_money = 0;
  std::uint64_t their_money = 0;
  bool mine_confirmed = false;
  bool theirs_confirmed = false;
  friend bool operator==(const TradeState&, const TradeState&) = default;
};

struct TradeInvite {
  std::string from;
  EntityId from_id;
  friend bool operator==(const TradeInvite&, const TradeInvite&) = default;
};

struct CastRecord {
  std::string skill;
  double started = 0.0;
  float seconds = 0.0f;
  friend bool operator==(const CastRecord&, const CastRecord&) = default;
};

struct HitRecord {
  double started = 0.0;
  P2 dir;  // unit vector from the hitter towards the hit entity, or (0, 0)
  friend bool operator==(const HitRecord&, const HitRecord&) = default;
};

enum class SwingState : std::uint8_t { Unset, Idle, Swinging };

// What the swing bar is drawn from.
struct SwingBarState {
  SwingState state = SwingState::Unset;
  double swing_started = 0.0;
  float swing_length = 0.0f;
  double last_seen = 0.0;
  bool last_active = false;
  float last_first = 0.0f;
  float last_second = 0.0f;
  friend bool operator==(const SwingBarState&, const SwingBarState&) = default;
};

// The engine's header-only colour (sRGB) and vector types: the game state
// stays free of the rest of the engine.
using Rgba = engine::Color;
using Vec3 = engine::Vec3;

// A floating combat text waiting to be shown.
struct FloatTextRequest {
  std::string text;
  double born = 0.0;
  Rgba colour;
  Vec3 anchor;
  friend bool operator==(const FloatTextRequest&, const FloatTextRequest&) = default;
};

// An effect waiting to be spawned.
struct EffectRequest {
  P2 pos;
  std::uint8_t kind = 0;
  std::uint8_t style = 0;
  friend bool operator==(const EffectRequest&, const EffectRequest&) = default;
};

// The one action carried out when the own hero has walked close enough.
namespace pending_action {
struct Attack {
  static constexpr std::string_view TYPE_NAME = "Attack";
  EntityId target;
  bool ctrl = false;
  friend bool operator==(const Attack&, const Attack&) = default;
};
struct UseSkill {
  static constexpr std::string_view TYPE_NAME = "UseSkill";
  std::string skill;
  EntityId target;
  bool force = false;
  friend bool operator==(const UseSkill&, const UseSkill&) = default;
};
struct Talk {
  static constexpr std::string_view TYPE_NAME = "Talk";
  EntityId npc;
  friend bool operator==(const Talk&, const Talk&) = default;
};
struct TakeFromBag {
  static constexpr std::string_view TYPE_NAME = "TakeFromBag";
  EntityId bag;
  friend bool operator==(const TakeFromBag&, const TakeFromBag&) = default;
};
struct ViewShop {
  static constexpr std::string_view TYPE_NAME = "ViewShop";
  EntityId seller;
  friend bool operator==(const ViewShop&, const ViewShop&) = default;
};
}  // namespace pending_action
using PendingAction = std::variant<pending_action::Attack, pending_action::UseSkill, pending_action::Talk,
                                   pending_action::TakeFromBag, pending_action::ViewShop>;

// Why the leave confirmation is open.
enum class LeaveKind : std::uint8_t { Quit = 0, Logout = 1 };
std::string_view name(LeaveKind kind);

// The one window open in the world.
namespace open_window {
struct Inventory {
  static constexpr std::string_view TYPE_NAME = "Inventory";
  friend bool operator==(const Inventory&, const Inventory&) = default;
};
struct Character {
  static constexpr std::string_view TYPE_NAME = "Character";
  friend bool operator==(const Character&, const Character&) = default;
};
struct Skills {
  static constexpr std::string_view TYPE_NAME = "Skills";
  friend bool operator==(const Skills&, const Skills&) = default;
};
struct Craft {
  static constexpr std::string_view TYPE_NAME = "Craft";
  friend bool operator==(const Craft&, const Craft&) = default;
};
struct Map {
  static constexpr std::string_view TYPE_NAME = "Map";
  friend bool operator==(const Map&, const Map&) = default;
};
struct Npc {
  static constexpr std::string_view TYPE_NAME = "Npc";
  EntityId npc;
  protocol::NpcRole role{};
  protocol::NpcOffer offer;
  friend bool operator==(const Npc&, const Npc&) = default;
};
struct Bag {
  static constexpr std::string_view TYPE_NAME = "Bag";
  EntityId bag;
  std::vector<ItemView> items;
  friend bool operator==(const Bag&, const Bag&) = default;
};
struct Shop {
  static constexpr std::string_view TYPE_NAME = "Shop";
  EntityId seller;
  std::string title;
  std::vector<protocol::ShopLine> lines;
  friend bool operator==(const Shop&, const Shop&) = default;
};
struct Workshop {
  static constexpr std::string_view TYPE_NAME = "Workshop";
  std::string title;
  EntityId crafter;
  std::vector<std::pair<std::string, std::uint32_t>> lines;  // recipe id, fee
  friend bool operator==(const Workshop&, const Workshop&) = default;
};
struct BuyShop {
  static constexpr std::string_view TYPE_NAME = "BuyShop";
  std::string title;
  EntityId buyer;
  // item id, count wanted, price each
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> lines;
  friend bool operator==(const BuyShop&, const BuyShop&) = default;
};
struct OpenShop {
  static constexpr std::string_view TYPE_NAME = "OpenShop";
  friend bool operator==(const OpenShop&, const OpenShop&) = default;
};
struct Trade {
  static constexpr std::string_view TYPE_NAME = "Trade";
  friend bool operator==(const Trade&, const Trade&) = default;
};
struct Help {
  static constexpr std::string_view TYPE_NAME = "Help";
  friend bool operator==(const Help&, const Help&) = default;
};
struct Menu {
  static constexpr std::string_view TYPE_NAME = "Menu";
  friend bool operator==(const Menu&, const Menu&) = default;
};
struct Leave {
  static constexpr std::string_view TYPE_NAME = "Leave";
  LeaveKind kind = LeaveKind::Quit;
  friend bool operator==(const Leave&, const Leave&) = default;
};
struct Destroy {
  static constexpr std::string_view TYPE_NAME = "Destroy";
  protocol::ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const Destroy&, const Destroy&) = default;
};
struct Friends {
  static constexpr std::string_view TYPE_NAME = "Friends";
  friend bool operator==(const Friends&, const Friends&) = default;
};
struct FriendRemove {
  static constexpr std::string_view TYPE_NAME = "FriendRemove";
  std::string name;
  friend bool operator==(const FriendRemove&, const FriendRemove&) = default;
};
}  // namespace open_window
using OpenWindow =
    std::variant<open_window::Inventory, open_window::Character, open_window::Skills, open_window::Craft,
                 open_window::Map, open_window::Npc, open_window::Bag, open_window::Shop, open_window::Workshop,
                 open_window::BuyShop, open_window::OpenShop, open_window::Trade, open_window::Help, open_window::Menu,
                 open_window::Leave, open_window::Destroy, open_window::Friends, open_window::FriendRemove>;

// A hotbar entry being carried to the bar by the pointer.
struct CarriedEntry {
  HotbarEntry entry;
  std::optional<std::pair<float, float>> drag_start;
  bool moved = false;
  // The click-then-click hint was shown for this carry.
  bool hint_shown = false;
};

// A notice-board hit to show on the maps.
struct BoardMark {
  P2 pos;
  std::string name;
};

// Its special members live in the source file, so that the message and
// window variants it holds are instantiated there once, not in every file
// that includes this header.
struct GameState {
  GameState();
  GameState(const GameState&);
  GameState(GameState&&) noexcept;
  GameState& operator=(const GameState&);
  GameState& operator=(GameState&&) noexcept;
  ~GameState();

  // run
  GamePhase phase = GamePhase::Login;
  std::optional<EntityId> own_id;
  SelfStats own_stats;
  std::uint64_t server_tick = 0;
  double clock = 0.0;
  std::uint8_t welcome_flag = 0;
  std::uint32_t char_list_version = 0;
  std::uint32_t refusals = 0;
  float ping_ms = 0.0f;
  std::uint32_t players_online = 0;
  bool dirty = false;

  // own hero
  P2 own_pos;
  float own_yaw = 0.0f;
  double last_move_sent = 0.0;
  std::uint32_t move_seq = 0;
  bool moving = false;
  bool sprint_sent = false;
  double sprint_sent_at = 0.0;
  std::optional<EntityId> target;
  std::optional<PendingAction> pending;
  std::optional<double> escape_seen_at;
  std::optional<double> own_cast_done_at;
  std::optional<double> combat_at;
  std::optional<double> no_target_toast_at;
  std::optional<double> logout_deadline;
  SwingBarState swing;
  std::optional<P2> pack_spot;
  double pack_deadline = 0.0;
  float pack_linger = 0.0f;
  std::uint32_t request_counter = 0;

  // server lists
  std::string notice;
  std::vector<protocol::CharSummary> characters;
  std::vector<ItemView> inventory_items;
  std::vector<std::pair<protocol::Slot, ItemView>> inventory_worn;
  std::vector<std::string> known_recipes;
  std::vector<protocol::FriendView> friend_list;
  std::vector<std::string> friend_requests;
  std::vector<PendingInvite> invite_order;  // newest last
  std::optional<std::string> party_invite;
  std::optional<TradeInvite> trade_request;
  std::optional<TradeState> trade;
  std::uint32_t trade_rev = 0;
  std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> region_states;

  // chat
  std::deque<ChatEntry> chat;  // oldest first, at most 200 lines and 256 KiB
  std::uint64_t chat_scroll = 0;
  std::uint64_t chat_unseen = 0;
  std::optional<std::string> chat_input;

  // The reactions of the message handlers to the messages of one frame. The
  // pump sends the cues, effects and texts on as events and the answers to
  // the server right after their message, so outside the pump they are empty.
  std::vector<SfxCue> sfx_queue;
  std::vector<EffectRequest> effect_queue;
  std::vector<FloatTextRequest> float_texts;
  std::vector<C2S> outbox;  // automatic answers, sent right after their message
  // File work the message handlers leave to a system: the old ignore file
  // to move aside once its names went to the server.
  std::optional<std::filesystem::path> ignore_file_to_retire;

  // stores
  IgnoreList ignore;
  HotbarStore hotbar;
  AudioSettings audio;

  // interface
  std::optional<OpenWindow> open_window;
  std::uint64_t dialog_tab = 0;
  bool debug_overlay = false;
  std::optional<std::string> char_list_signature;
  std::optional<CarriedEntry> carried;
  std::optional<BoardMark> board_mark;
  std::optional<P2> map_centre;
  bool map_legend = false;
  std::uint8_t map_zoom = 0;  // 0 fit, 1 region, 2 close
  bool map_dragging = false;
  // The region-entry banner: the region it was made for, its text while it shows, its seconds left.
  std::string banner_region;
  std::optional<std::string> banner;
  float banner_left = 0.0f;
  // A close request of the window opened the quit confirmation, which is still open.
  bool close_requested = false;
  std::string shop_title;
  // The texts of the current login attempt.
  std::string login_server;
  std::string login_account;
  std::string login_password;

  // entities
  std::unordered_map<EntityId, EntityEntry> entities;
  std::unordered_map<EntityId, CastRecord> casts;
  std::unordered_map<EntityId, double> action_times;
  std::unordered_map<EntityId, HitRecord> recent_hits;
  std::unordered_map<EntityId, double> jump_starts;
};

// The state at start-up, holding the stores read from the configuration folder.
GameState make_game_state(IgnoreList ignore, HotbarStore hotbar, AudioSettings audio);

// Chat ring.
void push_chat_line(GameState& gs, ChatChannel channel, std::string author, std::string text);
void push_system_line(GameState& gs, std::string_view text);
void push_system_text(GameState& gs, std::string text);

// Entity lookups.
const EntityEntry* own_entity(const GameState& gs);
std::string entity_name(const GameState& gs, EntityId id);
std::optional<P2> entity_position(const GameState& gs, EntityId id);

struct InterpolatedPose {
  P2 pos;
  float yaw = 0.0f;
};
// Where the entity was INTERPOLATION_DELAY_S before `now`.
InterpolatedPose interpolate_snapshot(const EntityEntry& entry, double now);

// Gives shop and workshop requests the next request number.
C2S stamp_nonce(GameState& gs, C2S message);

// The answers of the Y and N keys: the newest party or friend invitation,
// then any pending trade request.
std::vector<C2S> answer_newest_invite(GameState& gs, bool accept);
// Withdraws one pending friend request (name compared trimmed and
// lower-cased) and gives the declining answer for it.
std::optional<C2S> take_friend_request(GameState& gs, std::string_view name);

// Ages the dropped-pack marker by one frame.
void step_pack_marker(GameState& gs, float dt);

void record_hit(GameState& gs, EntityId hit, EntityId hitter, double now);
float jump_offset_of(const GameState& gs, EntityId id, double now);

// Debug texts, as diagnostic lines print them.
std::string entity_kind_text(const protocol::EntityKind& kind);
std::string pending_action_text(const PendingAction& action);
std::string open_window_text(const OpenWindow& window);

}  // namespace tw::client
