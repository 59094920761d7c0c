// What a screen reader finds on the page, read from Chromium's accessibility tree (CDP
// Accessibility.getFullAXTree), never from the page's own state.

const property = (node, name) => (node.properties || []).find((p) => p.name === name)?.value.value;

// The tree now: `lines`, the text of each line of the live region in order; `focused`, the
// focused node other than the document ({ role, name }); `find(role, name)`, a node's
// { role, name, pressed, focused } or null.
export async function accessibilityView(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const text = (node) => (node.role?.value === 'StaticText' ? node.name.value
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
  return {
    live: property(region, 'live'),
    lines: (region.childIds || []).map((id) => text(byId.get(id))),
    focused: describe(nodes.find((node) => !node.ignored && property(node, 'focused') === true &&
      node.role?.value !== 'RootWebArea')),
    find: (role, name) => describe(nodes.find((node) => !node.ignored && node.role?.value === role &&
      node.name?.value === name)),
  };
}
