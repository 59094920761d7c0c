// What a screen reader finds on the page, read from Chromium's accessibility tree (CDP
// Accessibility.getFullAXTree), never from the page's own state.

const property = (node, name) => (node.properties || []).find((p) => p.name === name)?.value.value;

// The tree now: `announcements`, the live region's nodes in order, each as the texts of its
// lines (line ends in its text); `lines`, all those lines in order; `focused`, the
// focused node other than the document ({ role, name }); `find(role, name)`, a node's
// { role, name, pressed, focused } or null.
export async function accessibilityView(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const text = (node) => (node.role?.value === 'StaticText' ? node.name.value
    : node.role?.value === 'LineBreak' ? '\n'
      : (node.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(text).join(''));
  const regions = nodes.filter((node) => property(node, 'live') &&
    !property(byId.get(node.parentId) || {}, 'live'));
  if (regions.length !== 1) {
    throw new Error(`${regions.length} live regions in the accessibility tree`);
  }
  const region = regions[0];
  const describe = (node) => node && {
    role: node.role?.value, name: node.name?.value, live: property(node, 'live'),
    pressed: property(node, 'pressed'), focused: property(node, 'focused') === true,
  };
  const announcements = (region.childIds || []).map((id) => byId.get(id)).filter(Boolean)
    .map((node) => text(node).split('\n'));
  return {
    live: property(region, 'live'),
    announcements,
    lines: announcements.flat(),
    focused: describe(nodes.find((node) => !node.ignored && property(node, 'focused') === true &&
      node.role?.value !== 'RootWebArea')),
    find: (role, name) => describe(nodes.find((node) => !node.ignored && node.role?.value === role &&
      node.name?.value === name)),
  };
}
